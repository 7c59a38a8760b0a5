#pragma once
// The voxel model as the painting game holds it: the packed voxel, the grid read from a .vox
// file with its palette, the importer, the per-voxel cube shading and mesh, the painting state
// and the island footprint.
#include "core/color_counts.h"
#include "core/mv_importer.h"
#include "core/mv_main_chunk.h"
#include "core/mv_voxel.h"
#include "core/mv_voxel_chunk.h"
#include "core/mv_vox_model.h"
#include "core/packed_voxel_set.h"
#include "core/voxel_appearance.h"
#include "core/voxel_cube_mesh.h"
#include "core/voxel_data_model.h"
#include "core/voxel_grid.h"
#include "core/voxel_model_base_info.h"
#include "core/voxel_shade.h"
