# Compiler settings shared by every target of the project.

add_compile_options(-Wall -Wextra -Wpedantic)

if(R10_SANITIZE)
    set(R10_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_compile_options(${R10_SANITIZER_FLAGS})
    add_link_options(${R10_SANITIZER_FLAGS})
endif()
