#pragma once
// The island's object templates: "Island/GroundNode" (a cell: a flat base square and, as its
// second child, the overlay square just above it) and "Island/ChessboardAreaMask" (a flat
// surface and a lock symbol above it), and the thumbnail bar's card "Island/IslandThumbnail"
// (islands/island_thumbnail.h). Registered once; later calls keep what is there.
namespace kiln {

inline constexpr const char* kGroundNodeTemplate = "Island/GroundNode";
inline constexpr const char* kChessboardAreaMaskTemplate = "Island/ChessboardAreaMask";

void RegisterIslandTemplates();

}  // namespace kiln
