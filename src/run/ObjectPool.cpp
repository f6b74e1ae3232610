/*
 * Fills a pool with inactive copies of one template and hands out the first inactive one, which
 * counts as free until the caller activates it.
 */
#include "run/ObjectPool.h"

#include "platform/World.h"

using namespace platform;

void ObjectPool::Awake() {
    SharedInstance.Take(*this);
}

void ObjectPool::PoolObjects() {
    for (const ObjectRef& pooled : pooledObjects)
        if (GameObject* object = pooled.Get()) Destroy(*object);
    pooledObjects.clear();
    if (!objectToPool) return;
    for (int i = 0; i < amountToPool; ++i) {
        GameObject& popup = Instantiate(*objectToPool);
        popup.SetActive(false);
        pooledObjects.emplace_back(popup);
    }
}

GameObject* ObjectPool::GetPooledObject() const {
    // A negative amountToPool is raised to 0 before the cast, which would otherwise turn it into a
    // huge count.
    const std::size_t count = std::min(pooledObjects.size(), static_cast<std::size_t>(std::max(amountToPool, 0)));
    for (std::size_t i = 0; i < count; ++i)
        if (GameObject* popup = pooledObjects[i].Get(); popup && !popup->ActiveInHierarchy()) return popup;
    return nullptr;
}

