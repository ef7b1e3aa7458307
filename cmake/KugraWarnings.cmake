# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# kugra_set_warnings(<target>...): the warnings every target of ours compiles with.
# Set per target, so that code we do not own (Qt's, Google Benchmark's) is not
# held to them; the presets turn them into errors (CMAKE_COMPILE_WARNING_AS_ERROR).
# Conversions that may change a value or its sign are written out as casts, and
# no name hides another.
function(kugra_set_warnings)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wimplicit-fallthrough -Wpedantic
            -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
    endforeach()
endfunction()
