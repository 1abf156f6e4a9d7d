# The compile policy of every Kivo target, in one place.
add_library(kivo_compile_policy INTERFACE)
target_compile_features(kivo_compile_policy INTERFACE cxx_std_20)
target_compile_options(kivo_compile_policy INTERFACE
    -Wall -Wextra -Wpedantic -Wformat=2 -Wold-style-cast -Wnon-virtual-dtor
    -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
    $<$<BOOL:${KIVO_WARNINGS_AS_ERRORS}>:-Werror>)
target_link_options(kivo_compile_policy INTERFACE -Wl,-z,relro,-z,now)
if(KIVO_SANITIZE)
    target_compile_options(kivo_compile_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(kivo_compile_policy INTERFACE -fsanitize=address,undefined)
endif()
