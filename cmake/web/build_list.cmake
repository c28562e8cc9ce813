# Writes DIR/zemsloot-build.json: the build's id and each of FILES (in DIR) with its SHA-256.
# The id is the digest of the list, so any change to any file makes a new build.
set(entries "")
set(lines "")
foreach(name ${FILES})
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND entries "    \"${name}\": \"${digest}\",\n")
  string(APPEND lines "${name} ${digest}\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n" entries "${entries}")
string(SHA256 build "${lines}")
file(WRITE ${DIR}/zemsloot-build.json "{\n  \"build\": \"${build}\",\n  \"files\": {\n${entries}  }\n}\n")
