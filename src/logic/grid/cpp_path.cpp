/*
 * Checks the optional before the initialiser unwraps it, since dereferencing an empty one would be
 * undefined.
 */
#include "logic/grid/cpp_path.h"

#include <utility>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

GridPath given(std::optional<GridPath> path) {
  require(path, "CppPath: no native path");
  return *std::move(path);
}

}  // namespace

CppPath::CppPath(std::optional<GridPath> path) : path_(given(std::move(path))) {}

}  // namespace stockade
