# Warnings and sanitizers for every target of the project: call zyl_target_options(target).
function(zyl_target_options target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(ZYL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                                 -Wnon-virtual-dtor -Wformat=2)
        # Calls inside a shared library go straight to its own functions, not through the PLT.
        target_compile_options(${target} PRIVATE -fno-semantic-interposition)
        if(ZYL_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    if(ZYL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
