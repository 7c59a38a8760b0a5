#include "engine/host/host_value.h"

#include "engine/host/host.h"

namespace engine {

std::string_view HostTypeName(HostType type) {
    switch (type) {
        case HostType::None: return "nothing";
        case HostType::Bool: return "bool";
        case HostType::Int: return "int";
        case HostType::String: return "string";
        case HostType::Object: return "object";
    }
    return "?";
}

namespace {
[[noreturn]] void Mismatch(const HostValue& v, HostType wanted) {
    throw HostException("host answered " + std::string(HostTypeName(v.type())) + " " + v.ToString() + " where " +
                        std::string(HostTypeName(wanted)) + " was expected");
}
}  // namespace

bool HostValue::AsBool() const {
    if (isNone()) return false;
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    Mismatch(*this, HostType::Bool);
}

int32_t HostValue::AsInt() const {
    if (isNone()) return 0;
    if (auto* i = std::get_if<int32_t>(&v_)) return *i;
    Mismatch(*this, HostType::Int);
}

std::string HostValue::AsString() const {
    if (isNone()) return {};
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    Mismatch(*this, HostType::String);
}

std::shared_ptr<HostObject> HostValue::AsObject() const {
    if (isNone()) return nullptr;
    if (auto* o = std::get_if<std::shared_ptr<HostObject>>(&v_)) return *o;
    Mismatch(*this, HostType::Object);
}

std::string HostValue::ToString() const {
    switch (type()) {
        case HostType::None: return "null";
        case HostType::Bool: return std::get<bool>(v_) ? "true" : "false";
        case HostType::Int: return std::to_string(std::get<int32_t>(v_));
        case HostType::String: {
            std::string out = "\"";
            for (char c : std::get<std::string>(v_)) {
                if (c == '"' || c == '\\') out += '\\';
                if (c == '\n') { out += "\\n"; continue; }
                out += c;
            }
            return out + "\"";
        }
        case HostType::Object: {
            const auto& o = std::get<std::shared_ptr<HostObject>>(v_);
            return "<object " + o->className() + "#" + std::to_string(o->handle()) + ">";
        }
    }
    return "?";
}

std::string ToString(const HostArgs& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].ToString();
    }
    return out;
}

void PrintTo(const HostValue& value, std::ostream* out) { *out << value.ToString(); }

HostValue HostObject::CallStatic(std::string_view method, const HostArgs& args) {
    return Host::Class(className()).CallStatic(method, args);
}

HostValue HostObject::Get(std::string_view field) {
    throw HostException("no field '" + std::string(field) + "' on " + className());
}

HostValue HostObject::GetStatic(std::string_view field) { return Host::Class(className()).GetStatic(field); }

HostValue HostClass::GetStatic(std::string_view field) {
    throw HostException("no static field '" + std::string(field) + "'");
}

std::shared_ptr<HostObject> HostClass::New(const HostArgs&) {
    throw HostException("this host class cannot be constructed");
}

}  // namespace engine
