// The one resource set of the program and the start-up steps that make it.
#pragma once

#include <cstdint>

class CZVResourceManager;

// The global resource set; null before start level 0 and after shutdown.
CZVResourceManager* ZVGetResourceManager();

// Start level 0: creates the set and makes it the global one. 0, or -9 when
// memory runs out.
int32_t ZVCreateResourceSet();

// Start level 2: adds, each at the front, the executable's resources, the
// assets folder and every content database of type KRES and the
// application's creator code. 0, -50 without a set, -9 when memory runs out.
// A missing database is not a failure.
int32_t ZVAddResourceSources();

// Shutdown: destroys the set and clears the global pointer.
void ZVDestroyResourceSet();
