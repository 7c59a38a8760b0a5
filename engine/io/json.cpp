#include "engine/io/json.h"

#include "engine/core/log.h"

namespace engine {

std::string JsonUtility::Dump(const Json& value, bool prettyPrint) {
    return value.dump(prettyPrint ? 4 : -1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::optional<Json> JsonUtility::Parse(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        Log::Warning(Format("json: cannot parse {0}: {1}", source, e.what()));
        return std::nullopt;
    }
}

void JsonUtility::LogShapeError(std::string_view source, std::string_view reason) {
    Log::Warning(Format("json: unexpected content in {0}: {1}", source, reason));
}

}  // namespace engine
