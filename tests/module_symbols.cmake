# Every function of ours that a window module takes from the program (the kit: dialogs(),
# designFont(), ...) must be one the program itself offers: the program holds only what it
# uses of our static libraries, and the tests, which link more, would load a module the
# installed program cannot. Reads the dynamic symbol tables with nm (binutils).
# Usage: cmake -DNM=nm -DPROGRAM=HOV-480 -DMODULES="a.so;b.so" -P module_symbols.cmake
cmake_minimum_required(VERSION 3.20)

function(symbols file kind out)
  execute_process(COMMAND ${NM} -D ${kind} ${file} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm could not read ${file}")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(names "")
  foreach(line ${lines})
    # Our own namespace only (mangled: _ZN3hov..., _ZNK3hov...); Qt and the C library the
    # loader finds in their libraries.
    if(line MATCHES "(_ZN[KVR]*3hov[^ ]*)$")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

symbols(${PROGRAM} --defined-only offered)
set(missing "")
foreach(module ${MODULES})
  symbols(${module} --undefined-only wanted)
  foreach(name ${wanted})
    if(NOT name IN_LIST offered)
      list(APPEND missing "${module}: ${name}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "The program does not offer what its modules take from it (c++filt shows "
                      "the names):\n  ${text}")
endif()
