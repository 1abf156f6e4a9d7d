#pragma once

#include <string>
#include <string_view>

namespace kivo {

/// Link addresses of local files arrive from the browser pane as "file://" and
/// an absolute path with percent escapes; this gives the path ("file://"
/// stripped, escapes decoded). Other addresses come back unchanged.
std::string LocalPathOfAddress(std::string_view address);

} // namespace kivo
