/*
 * Turns one JSON object of an object layer into a TiledObject with its place in the world worked
 * out. ReadObject first merges a template instance with its template, then reads the plain fields,
 * and for an object with a gid fills in what its tile supplies. PlaceInWorld runs last because it
 * works from the final size, points and offsets. Faults are raised through the JsonPlace passed
 * along, which names the object by id and, where it has one, by name.
 */
#include "platform/scene/detail/TiledObjectReader.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/scene/detail/TiledLimits.hpp"
#include "platform/scene/detail/TiledProperties.hpp"
#include "platform/scene/detail/TiledTilesetReader.hpp"

namespace ch::tiled {
namespace {

using namespace jsonread;

// Gives the anchor as fractions of the object's size, measured from its top left corner. For
// "bottom" the factors are {0.5, 1}, so a 32 by 48 object gets a topLeft of {-16, -48}. An unknown
// word is treated like "unspecified".
Vec2 AlignmentOf(const std::string& alignment) {
    static const std::map<std::string, Vec2> factors = {
        {"topleft", {0, 0}},      {"top", {0.5f, 0}},     {"topright", {1, 0}},   {"left", {0, 0.5f}},
        {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}},   {"bottomleft", {0, 1}}, {"bottom", {0.5f, 1}},
        {"bottomright", {1, 1}},  {"unspecified", {0, 1}}};  // orthogonal maps anchor tiles bottom-left
    auto it = factors.find(alignment);
    return it == factors.end() ? Vec2{0, 1} : it->second;
}

// The label is built before the name has been checked, so a name that is not a string is passed
// over here and left for the field reader.
std::string ObjectLabel(const json& o, int id) {
    std::string label = "object " + std::to_string(id);
    if (auto it = o.find("name"); it != o.end() && it->is_string() && !it->get<std::string>().empty())
        label += " " + Quote(it->get<std::string>());
    return label;
}

// A tile's collision shape in a tile object's own pixels: through the gid's flips, scaled by the
// object's size over the tile's, shifted by the tileset's offset.
TiledShape PlaceTileShape(TiledShape shape, const TiledObject& o, Vec2 tileSize, Vec2 scale, Vec2 shift) {
    // The order matters: the flip works in the tile's unscaled pixels, and the shift is added
    // after scaling, so the tileset's offset is not scaled. With scale 2 and shift {0, 4}, an
    // unflipped point {4, 4} lands on {8, 12}.
    auto place = [&](Vec2 p) {
        p = FlipTilePoint(p, o.gid, tileSize.x, tileSize.y);
        return Vec2{p.x * scale.x, p.y * scale.y} + shift;
    };
    if (shape.kind != TiledShape::Polygon && shape.kind != TiledShape::Polyline && shape.kind != TiledShape::Point &&
        shape.rotation == 0) {
        // An unrotated box stays parallel to the axes, so two opposite corners describe it. A flip
        // can swap which of them is smaller, hence the min and the absolute difference.
        Vec2 a = place({shape.x, shape.y}), b = place({shape.x + shape.width, shape.y + shape.height});
        shape.x = std::min(a.x, b.x);
        shape.y = std::min(a.y, b.y);
        shape.width = std::fabs(b.x - a.x);
        shape.height = std::fabs(b.y - a.y);
        return shape;
    }
    // Points go through the flips one by one; the shape's origin becomes 0, 0.
    std::vector<Vec2> pts;
    if (shape.kind == TiledShape::Polygon || shape.kind == TiledShape::Polyline) {
        // A shape's points are relative to its origin and turn about it, so each is rotated before
        // the origin is added.
        for (Vec2 p : shape.points) pts.push_back(place(Vec2{shape.x, shape.y} + Rotate(p, shape.rotation)));
    } else if (shape.kind == TiledShape::Point) {
        pts.push_back(place({shape.x, shape.y}));
    } else {
        for (Vec2 c : {Vec2{0, 0}, Vec2{shape.width, 0}, Vec2{shape.width, shape.height}, Vec2{0, shape.height}})
            pts.push_back(place(Vec2{shape.x, shape.y} + Rotate(c, shape.rotation)));
        // The rotation goes into the corners, which a Rect's x, y, width and height cannot
        // express, so it carries on as a Polygon.
        if (shape.kind == TiledShape::Rect) shape.kind = TiledShape::Polygon;
    }
    if (shape.kind == TiledShape::Point) {
        shape.x = pts[0].x;
        shape.y = pts[0].y;
    } else if (shape.kind == TiledShape::Ellipse) {
        // A turned ellipse keeps its box; good enough for what tile objects carry.
        float minX = pts[0].x, minY = pts[0].y, maxX = minX, maxY = minY;
        for (Vec2 p : pts) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        shape.x = minX;
        shape.y = minY;
        shape.width = maxX - minX;
        shape.height = maxY - minY;
    } else {
        // The origin is already part of every point; leaving it in x and y would count it twice.
        shape.x = shape.y = 0;
        shape.points = pts;
    }
    // The rotation has been applied above, so clearing it keeps later code from turning the shape
    // again.
    shape.rotation = 0;
    return shape;
}

// World placement: corners (or points) in the object's frame, then rotation about x, y.
void PlaceInWorld(const TiledMap& map, TiledObject& o, const JsonPlace& s) {
    auto world = [&](Vec2 local) { return map.ObjectToWorld(o, local); };
    std::vector<Vec2> boxPts;
    switch (o.kind) {
        case TiledShape::Point:
            o.worldOrigin = world({0, 0});
            o.worldPoints = {o.worldOrigin};
            boxPts = o.worldPoints;
            break;
        case TiledShape::Polygon:
        case TiledShape::Polyline:
            // Failing here also guarantees that boxPts has a first element when the bounds are
            // started below.
            if (o.points.empty()) s.At(o.kind == TiledShape::Polygon ? "polygon" : "polyline").Fail("has no points");
            o.worldOrigin = world({0, 0});
            for (Vec2 p : o.points) o.worldPoints.push_back(world(p));
            boxPts = o.worldPoints;
            break;
        case TiledShape::Rect:
        case TiledShape::Ellipse:
            // For boxes the origin is the centre, whereas points, polygons and polylines use the
            // object's local {0, 0}.
            o.worldOrigin = world({o.width * 0.5f, o.height * 0.5f});
            boxPts = {world({0, o.height}), world({o.width, o.height}), world({o.width, 0}), world({0, 0})};
            // An Ellipse leaves worldPoints empty and uses the corners for its bounds only.
            if (o.kind == TiledShape::Rect) o.worldPoints = boxPts;
            break;
    }
    o.worldBounds = {boxPts[0], boxPts[0]};
    for (Vec2 p : boxPts) {
        o.worldBounds.min = {std::min(o.worldBounds.min.x, p.x), std::min(o.worldBounds.min.y, p.y)};
        o.worldBounds.max = {std::max(o.worldBounds.max.x, p.x), std::max(o.worldBounds.max.y, p.y)};
    }
    // Not !(a > b): NaN fails too.
    auto inside = [](float v) { return v >= -kMaxWorld && v <= kMaxWorld; };
    if (!inside(o.worldBounds.min.x) || !inside(o.worldBounds.min.y) || !inside(o.worldBounds.max.x) ||
        !inside(o.worldBounds.max.y))
        s.Fail("lies outside the world (more than 1e6 units from the origin)");
}

}  // namespace

// Gid 0 counts as known although no tileset holds it, so a true result alone does not mean that
// TilesetFor will find one.
bool GidKnown(const TiledMap& map, uint32_t gid) {
    int local = 0;
    return (gid & ~kGidFlags) == 0 || map.TilesetFor(gid, &local);
}

void FailGid(uint32_t gid, const JsonPlace& s) {
    s.Fail("gid " + std::to_string(gid & ~kGidFlags) + " is in no tileset");
}

// Reading a template can add a tileset to the map through MapGid, which is why the map is not
// const. Look up tilesets only after the template step, as the gid step does.
TiledObject ReadObject(TiledMap& map, TiledSources& sources, const json& in, const JsonPlace& layerSrc,
                       Vec2 layerOffset) {
    if (!in.is_object()) layerSrc.Fail("expected an object, got " + DescribeJson(in));
    int id = NeedInt(in, "id", layerSrc.At("object"), 1);
    JsonPlace s = layerSrc.At(ObjectLabel(in, id));

    // A template instance stores only what it overrides.
    const json* fields = &in;
    json merged;
    std::vector<TiledProperty> templateProps;
    std::string templatePath;
    if (const json* tref = Field(in, "template")) {
        templatePath = Resolve(map.path, AsString(*tref, s.At("template")));
        const json& tpl = sources.Template(templatePath, s.At("template"));
        JsonPlace ts{templatePath, "object"};
        // Template has already made sure that "object" is there; operator[] on const json must not
        // be given a missing key.
        const json& base = tpl["object"];
        // Fields go in from weakest to strongest: the template's own, its gid renumbered for the
        // map, then the instance's. An instance's gid already uses the map's numbering, so it must
        // be written after the mapped one. Properties stay out because they merge by name, not as
        // one block.
        merged = json::object();
        for (auto it = base.begin(); it != base.end(); ++it)
            if (it.key() != "properties") merged[it.key()] = it.value();
        if (const json* g = Field(base, "gid"))
            merged["gid"] = sources.MapGid(static_cast<uint32_t>(AsInt(*g, ts.At("gid"), 0, 0xffffffffLL)), tpl,
                                           JsonPlace{templatePath, ""});
        for (auto it = in.begin(); it != in.end(); ++it)
            if (it.key() != "properties") merged[it.key()] = it.value();
        templateProps = ReadProperties(base, ts, templatePath, map.path);
        fields = &merged;
        // The name may come from the template, so the label is made again from the merged fields.
        s = layerSrc.At(ObjectLabel(merged, id));
    }
    const json& f = *fields;

    TiledObject o;
    o.id = id;
    o.templatePath = templatePath;
    o.name = String(f, "name", s);
    o.cls = ClassOf(f, s);
    o.x = Float(f, "x", s, 0);
    o.y = Float(f, "y", s, 0);
    o.width = Float(f, "width", s, 0);
    o.height = Float(f, "height", s, 0);
    o.rotation = Float(f, "rotation", s, 0);
    o.visible = Bool(f, "visible", s, true);
    if (const json* g = Field(f, "gid")) o.gid = static_cast<uint32_t>(AsInt(*g, s.At("gid"), 0, 0xffffffffLL));
    o.kind = ReadKind(f, s, &o.points);
    if (const json* text = Field(f, "text")) o.text = *text;
    o.layerOffset = layerOffset;

    std::vector<TiledProperty> props;
    // Flags without a tile number do not make a tile object.
    if (o.gid & ~kGidFlags) {
        if (!GidKnown(map, o.gid)) FailGid(o.gid, s.At("gid"));
        int local = 0;
        // No null check is needed, since GidKnown has just found a tileset for this gid.
        const TiledTileset* ts = map.TilesetFor(o.gid, &local);
        const TiledTile* tile = ts->Tile(local);
        Vec2 tileSize{static_cast<float>(ts->tileWidth), static_cast<float>(ts->tileHeight)};
        // A tile with an image of its own can differ in size from the tileset's grid, so its image
        // size wins.
        if (tile && tile->imageWidth > 0 && tile->imageHeight > 0)
            tileSize = {static_cast<float>(tile->imageWidth), static_cast<float>(tile->imageHeight)};
        // The size has to be settled before topLeft and scale are derived from it. An object 64
        // wide on a tile 32 wide gets a scale of 2.
        if (o.width == 0) o.width = tileSize.x;
        if (o.height == 0) o.height = tileSize.y;
        Vec2 a = AlignmentOf(ts->objectAlignment);
        o.topLeft = {-a.x * o.width, -a.y * o.height};
        if (tile) {
            // The tile's class is only a fallback for an object without one.
            if (o.cls.empty()) o.cls = tile->cls;
            props = tile->properties;
            Vec2 scale{o.width / tileSize.x, o.height / tileSize.y};
            Vec2 shift{static_cast<float>(ts->tileOffsetX), static_cast<float>(ts->tileOffsetY)};
            for (const TiledShape& shape : tile->shapes)
                o.shapes.push_back(PlaceTileShape(shape, o, tileSize, scale, shift));
        }
    }
    // Properties are laid over each other from tile to template to instance. If all three set the
    // same name to 1, 2 and 3, the object ends up with 3.
    Overlay(props, templateProps);
    // Read from the instance itself, because the merged fields carry no properties.
    Overlay(props, ReadProperties(in, s, map.path, map.path));
    o.properties = std::move(props);
    PlaceInWorld(map, o, s);
    return o;
}

}  // namespace ch::tiled
