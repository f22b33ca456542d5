#pragma once
// A template object: a stored object tree that can be instantiated any number of times.
#include <string>

namespace host {

class Object;
class Runtime;

class Template {
public:
    virtual ~Template() = default;
    [[nodiscard]] virtual const std::string& name() const = 0;
    /// Builds a copy under parent (a root when null); its hooks run as for any new object.
    virtual Object* instantiate(Runtime& runtime, Object* parent) const = 0;
};

}  // namespace host
