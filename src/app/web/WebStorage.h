#pragma once
// The store's slot in the browser's local storage, which keeps it across reloads and restarts of the browser.

#include "platform/JsonTextStore.h"

#include <memory>
#include <string>

// The slot under `name`; a damaged text is kept under `name` + ".damaged".
std::unique_ptr<platform::TextSlot> MakeLocalStorageSlot(std::string name);
