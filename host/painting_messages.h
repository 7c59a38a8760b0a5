#pragma once
// The two host messages the painting scene's controller receives (it takes them as an
// engine::MessageReceiver while the painting scene is loaded):
//   "EnterNextItemMethod"      the next model offered on the share panel
//   "CheckPermissionCallback"  the host's answer after it asked the player for permission
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

struct NextModelOffer {
    std::string nextModelPath;
    std::string nextIconPath;
    int isNextTemplate = 0;

    // "model path,icon path,flag": exactly three comma-separated fields, the flag a decimal
    // integer; anything else gives nothing.
    static std::optional<NextModelOffer> Parse(std::string_view info);
};

// "1": the permission asked for with "checkPermission" was granted.
inline bool IsPermissionGranted(std::string_view returnCode) { return returnCode == "1"; }

}  // namespace kiln
