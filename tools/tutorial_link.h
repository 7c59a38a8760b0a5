#pragma once
// The first-run tutorial in the painting scene: the tutorial's overlay and dialogs joined to
// the "Main" scene, and the scene side of TutorialSceneLink (the painting controller, its
// camera, its interface and the tools' paint-all and panel).
namespace kiln {

// Adds the tutorial to the "Main" scene's extensions (call once next to RegisterMainScene and
// InstallMainSceneTools).
void InstallTutorial();

}  // namespace kiln
