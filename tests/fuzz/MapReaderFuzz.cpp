// Feeds each input to the map reader as a map file (.tmj, or .tmx for the fuzz_tmx target, which
// CINDER_FUZZ_EXTENSION names), then builds its level geometry. A clean
// DataError is the expected way to fail; anything else (a crash, a sanitizer report, another
// exception, a hang or a memory spike) is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/DataError.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/TiledMap.hpp"

namespace {

namespace fs = std::filesystem;

#ifndef CINDER_FUZZ_EXTENSION
#define CINDER_FUZZ_EXTENSION ".tmj"
#endif

// A scratch copy of the shipped data, so that inputs naming ../tiles/terrain.tsj (the seeds do)
// reach real tilesets, and the input file sits beside the shipped maps.
std::string mapPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::path dir = fs::temp_directory_path() / ("cinderhop-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* sub : {"maps", "tiles"})
        fs::copy(fs::path(CINDER_DATA_DIR) / sub, dir / sub,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    mapPath = (dir / "maps" / ("fuzz-input" CINDER_FUZZ_EXTENSION)).string();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(fs::path(mapPath).parent_path().parent_path(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(mapPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        ch::TiledMap map = ch::TiledMap::Load(mapPath);
        ch::BuildLevelGeometry(map);
    } catch (const ch::DataError&) {
    }
    return 0;
}
