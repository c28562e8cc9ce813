# Writes the digest list the page checks before it starts the program (cmake -P):
#   -DOUT=zemsloot-digests.json -DSITE=<folder with zemsloot.js, .wasm, .data> -DDATA_DIR=<data>
# Each program file and the data package whole by size and SHA-256, and each data file by its
# place in the package (read from the package list in zemsloot.js) and SHA-256.
function(zem_digest_entry name file out)
  file(SIZE ${file} size)
  file(SHA256 ${file} sum)
  set(${out} "\"${name}\": {\"size\": ${size}, \"sha256\": \"${sum}\"}" PARENT_SCOPE)
endfunction()

set(program)
foreach(name zemsloot.js zemsloot.wasm zemsloot.data)
  zem_digest_entry(${name} ${SITE}/${name} entry)
  list(APPEND program "    ${entry}")
endforeach()
list(JOIN program ",\n" program)

# The minified list may write a number as 731e3.
function(zem_js_number text out)
  if(text MATCHES "^([0-9]+)e([0-9]+)$")
    string(REPEAT 0 ${CMAKE_MATCH_2} zeros)
    set(text "${CMAKE_MATCH_1}${zeros}")
  endif()
  set(${out} ${text} PARENT_SCOPE)
endfunction()

set(number "[0-9]+e?[0-9]*")
file(READ ${SITE}/zemsloot.js js)
string(REGEX MATCHALL "\"filename\": *\"/[^\"]*\", *\"start\": *${number}, *\"end\": *${number}" places "${js}")
if(NOT places)
  message(FATAL_ERROR "no package list in ${SITE}/zemsloot.js")
endif()
set(files)
foreach(place ${places})
  string(REGEX REPLACE "\"filename\": *\"/([^\"]*)\", *\"start\": *(${number}), *\"end\": *(${number})"
    "\\1;\\2;\\3" parts "${place}")
  list(GET parts 0 name)
  list(GET parts 1 start)
  list(GET parts 2 end)
  zem_js_number(${start} start)
  zem_js_number(${end} end)
  file(SHA256 ${DATA_DIR}/${name} sum)
  list(APPEND files "    {\"name\": \"${name}\", \"start\": ${start}, \"end\": ${end}, \"sha256\": \"${sum}\"}")
endforeach()
list(JOIN files ",\n" files)

file(WRITE ${OUT} "{\n  \"program\": {\n${program}\n  },\n  \"package\": [\n${files}\n  ]\n}\n")
