#pragma once
// Text across the JNI boundary. The game's strings are standard UTF-8; Java strings are UTF-16.
// JNI's own "UTF" functions use modified UTF-8 (a character beyond U+FFFF is two encoded
// surrogates, U+0000 is two bytes), which differs from standard UTF-8 for emoji and the like,
// so text goes through UTF-16 (NewString / GetStringChars) instead.
//
// Malformed input never fails: an invalid UTF-8 sequence or an unpaired surrogate becomes
// U+FFFD.
#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// A new local reference (null when the JVM is out of memory, with its exception pending).
jstring NewJavaString(JNIEnv* env, std::string_view utf8);
// The text of a Java string; "" for null. `wasNull` (optional) tells the two apart.
std::string JavaStringToUtf8(JNIEnv* env, jstring text, bool* wasNull = nullptr);

}  // namespace engine::jni
