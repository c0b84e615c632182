// The real path of a file (realpath(3)) into a buffer that always has room for one, with the
// check that _FORTIFY_SOURCE adds, whichever compiler builds it.
//
// glibc's headers route realpath to its checked entry, __realpath_chk, through an inline
// wrapper that calls a function of realpath's own name. gcc takes the wrapper; clang drops
// any such wrapper as recursive (glibc 2.40 gave clang wrappers of its own), so a clang build
// called realpath unchecked and had the hardening of neither this call nor any other that
// lintian looks for. For clang before glibc 2.40 the checked entry is named here, as gcc's
// build calls it.
#pragma once

#include <climits>
#include <cstdlib>

#if defined(__clang__) && defined(__USE_FORTIFY_LEVEL) && defined(__GLIBC_PREREQ)
#if __USE_FORTIFY_LEVEL > 0 && !__GLIBC_PREREQ(2, 40)
#define MOX_CHECKED_REALPATH_BY_NAME 1
#endif
#endif

namespace host {

inline char* RealPath(const char* path, char (&resolved)[PATH_MAX]) {
#ifdef MOX_CHECKED_REALPATH_BY_NAME
  return __realpath_chk(path, resolved, sizeof resolved);
#else
  return realpath(path, resolved);
#endif
}

}  // namespace host
