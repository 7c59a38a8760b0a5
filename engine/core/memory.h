#pragma once
// The process's allocator holds on to memory that was freed; after building something large
// (a model's tens of thousands of objects and the scratch lists that made them) the pages of
// free memory are handed back to the system.
namespace engine {

void ReleaseFreeMemory();

}  // namespace engine
