// The preference store's file on arbitrary bytes: read as a store (or as empty), never a
// crash, and a value set afterwards survives a save and a fresh read.
#include "engine/io/player_prefs.h"
#include "fuzz_support.h"

using namespace kiln;
using engine::PlayerPrefs;
using kiln::fuzz::Check;

KILN_FUZZ_INIT(fuzz::DataRoot())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    fuzz::WriteInput(PlayerPrefs::FilePath(), data, size);
    PlayerPrefs::ReloadForTests();
    // Whatever the file held, typed getters answer their type.
    (void)PlayerPrefs::GetInt("FreshUser");
    (void)PlayerPrefs::GetString("channel_review_state", "true_29");
    (void)PlayerPrefs::GetFloat("volume", 1.0f);
    const std::string key(fuzz::Text(data, size < 16 ? size : 16));
    PlayerPrefs::SetInt(key, 1234);
    PlayerPrefs::SetString("fuzz string", fuzz::Text(data, size));
    Check(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTests();
    Check(PlayerPrefs::GetInt(key) == 1234);
    Check(PlayerPrefs::GetString("fuzz string") == fuzz::Text(data, size));
    return 0;
}
