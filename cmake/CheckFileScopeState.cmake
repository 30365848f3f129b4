# Fails when an archive of the layers defines a variable in a data or bss
# section that the allow-list does not name: file-scope and function-local
# static variables, mutable or built at start-up (a function-local static's
# guard variable counts as the variable, which the compiler may have dropped).
# Constants the compiler can build land in read-only sections and pass, and
# so do those that hold addresses (tables of names, of functions): the
# loader relocates them in .data.rel.ro, read-only from then on. What the
# toolchain makes itself (virtual tables, type information, its own reserved
# names) is left out.
#   cmake -DNM=<nm> -DALLOW_FILE=<file-scope-state.allow> -DARCHIVES=<a.a;b.a> -P CheckFileScopeState.cmake
#
# The allow-list has one entry a line: a pattern for "FILE: NAME", the source
# file an object was compiled from and the demangled name of the variable, in
# which * stands for any text; then " -- " and the reason it may stay. Lines
# starting with # and blank lines are skipped.

cmake_policy(VERSION 3.25)

function(read_allowed file out)
  file(STRINGS ${file} lines)
  set(patterns "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^(.+) -- .+$")
      message(FATAL_ERROR "${file}: an entry without its reason after \" -- \": ${line}")
    endif()
    string(STRIP "${CMAKE_MATCH_1}" pattern)
    string(REGEX REPLACE "([][\\\\^$.|?+(){}])" "\\\\\\1" pattern "${pattern}")
    string(REPLACE "*" ".*" pattern "${pattern}")
    list(APPEND patterns "^${pattern}$")
  endforeach()
  set(${out} "${patterns}" PARENT_SCOPE)
endfunction()

# Names the toolchain gives what it makes for itself.
function(made_by_toolchain name out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(prefix IN ITEMS "vtable for " "VTT for " "construction vtable for " "typeinfo for " "typeinfo name for "
                          "DW.ref." "__")
    string(FIND "${name}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

read_allowed(${ALLOW_FILE} allowed)
set(found "")
foreach(archive IN LISTS ARCHIVES)
  # System V's format names each symbol's section.
  execute_process(COMMAND ${NM} -C --defined-only --format=sysv ${archive} OUTPUT_VARIABLE listing
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list ${archive}: ${error}")
  endif()
  get_filename_component(archive_name ${archive} NAME)
  # A list of lines; the listing's own semicolons would split them.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(member "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Symbols from .*\\[(.+)\\.o\\]:$")
      set(member ${CMAKE_MATCH_1})
      continue()
    endif()
    # Name|Value|Class|Type|Size|Line|Section, the name itself perhaps with a |.
    if(NOT line MATCHES "^(.+)\\|[0-9a-f]*\\| *[bBdDgGsSuvV] *\\|[^|]*\\|[^|]*\\|[^|]*\\|(.*)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(section "${CMAKE_MATCH_2}")
    string(STRIP "${name}" name)
    if(section MATCHES "^\\.data\\.rel\\.ro")
      continue()
    endif()
    string(REGEX REPLACE "^guard variable for " "" name "${name}")
    made_by_toolchain("${name}" skipped)
    if(skipped)
      continue()
    endif()
    set(known FALSE)
    foreach(pattern IN LISTS allowed)
      if("${member}: ${name}" MATCHES "${pattern}")
        set(known TRUE)
        break()
      endif()
    endforeach()
    # A variable and its guard are named once.
    set(entry "${archive_name}(${member}): ${name}")
    if(NOT known AND NOT entry IN_LIST found)
      list(APPEND found "${entry}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "File-scope state that cmake/file-scope-state.allow does not name (a part's state belongs "
                      "to an object the runtime owns; a constant table can be const or constexpr):\n  ${listed}")
endif()
