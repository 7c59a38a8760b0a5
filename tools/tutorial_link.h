#pragma once
// The first-run tutorial in the painting scene: the tutorial's overlay and dialogs joined to
// the "Main" scene, and the scene side of TutorialSceneLink (the painting controller, its
// camera, its interface and the tools' paint-all and panel).
namespace kiln {

struct MainSceneObjects;

// The tutorial's overlay and its link to the scene, in a freshly built "Main" (after the tool
// panel; its templates are registered by RegisterTutorialTemplates).
void BuildTutorial(MainSceneObjects& scene);

}  // namespace kiln
