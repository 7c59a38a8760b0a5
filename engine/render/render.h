#pragma once
// The rendering vocabulary in one include.
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/draw_list_3d.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
