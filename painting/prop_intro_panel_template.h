#pragma once
// The tool intro panel ("PropPanel/PropIntroPanel"), a template any scene opens by path
// (PropIntroPanel::Open) under one of its canvases:
//
//   PropIntroPanel             full size: a dim layer that closes the panel when tapped
//     Content                  white rounded panel
//       Icon                   the tool's icon at its natural size
//       Name, Description      the tool's name and what it does
//       Close                  the close cross
namespace kiln {

// Registers the template (once per runtime).
void RegisterPropIntroPanelTemplate();

}  // namespace kiln
