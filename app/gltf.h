#pragma once
// tinygltf as the program uses it: no image codecs (the meshes carry no textures), JSON through
// nlohmann-json. Include this rather than tiny_gltf.h so every user sees the same settings.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
