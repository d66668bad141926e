/*
 * Keeps a renderer's material slots and reports its mesh's world box. Two parallel lists describe
 * each slot: the material, and whether it is a private copy. The setters store shared materials
 * and clear that flag; material() and materials() replace a shared entry with a copy on first
 * request and set it.
 */
#include "platform/render/Registry.h"
#include "platform/render/Render.h"

namespace tc {

MeshRenderer::MeshRenderer() { detail::enroll(this); }

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
  detail::enroll(this);
  if (material) setSharedMaterial(std::move(material));
}

MeshRenderer::~MeshRenderer() { detail::withdraw(this); }

const std::vector<MeshRenderer*>& MeshRenderer::all() { return detail::registry<MeshRenderer>(); }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  // Only slot 0 changes; further materials and their flags stay.
  if (_materials.empty()) {
    _materials.push_back(std::move(m));
    _owned.push_back(false);
  } else {
    _materials[0] = std::move(m);
    _owned[0] = false;
  }
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  _materials = std::move(m);
  _owned.assign(_materials.size(), false);
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (_materials.empty()) {
    _materials.push_back(std::make_shared<Material>());
    _owned.push_back(true);
  } else if (!_owned[0]) {
    // Later calls return this same copy, so edits persist and never reach other users of the
    // original. A null slot gets a default material.
    _materials[0] = _materials[0] ? std::make_shared<Material>(*_materials[0]) : std::make_shared<Material>();
    _owned[0] = true;
  }
  return _materials[0];
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
  for (size_t i = 0; i < _materials.size(); ++i)
    if (!_owned[i]) {
      _materials[i] = _materials[i] ? std::make_shared<Material>(*_materials[i]) : std::make_shared<Material>();
      _owned[i] = true;
    }
  return _materials;
}

Bounds MeshRenderer::bounds() const {
  const glm::mat4& world = transform().localToWorld();
  if (!mesh || mesh->positions.empty()) {
    const glm::vec3 p(world[3]);
    return {p, p};
  }
  return mesh->bounds().transformed(world);
}

size_t MeshRenderer::submeshFor(size_t materialIndex) const {
  const size_t n = mesh ? mesh->submeshCount() : 1;
  // With 3 submeshes, index 4 gives min(4, 2) = 2. The count is at least 1, so n - 1 cannot wrap.
  return std::min(materialIndex, n - 1);
}

}  // namespace tc
