"""Procedural pixel-art helpers for the Cinderhop generators."""
