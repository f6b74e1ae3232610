#pragma once
// A template (prefab): a named recipe that builds a fresh object tree under the root it is given.

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class GameObject;

class Template {
public:
    using Recipe = std::function<void(GameObject& root)>;

    Template(std::string name, Recipe recipe) : name_(std::move(name)), recipe_(std::move(recipe)) {}
    const std::string& Name() const { return name_; }
    void Build(GameObject& root) const { recipe_(root); }

private:
    std::string name_;
    Recipe recipe_;
};

// Templates are shared by the components that refer to them; a null one is a reference never set.
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Recipe recipe) {
    return std::make_shared<const Template>(std::move(name), std::move(recipe));
}

} // namespace platform
