# Writes the build's version into the page (cmake -DSITE=DIR -P VersionSite.cmake):
# a hash of every file the page fetches, put in their URLs, so a browser or
# a proxy holding a file of another build never mixes it with this one; and
# the sizes of the code and the assets, which the loading bar counts.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files index.html)
list(SORT files)
set(sums "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND sums "${name} ${sum}\n")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 version)
file(SIZE ${SITE}/quovana.wasm wasm_bytes)
file(SIZE ${SITE}/quovana.data data_bytes)
file(READ ${SITE}/index.html page)
string(REPLACE "@QUOVANA_BUILD@" ${version} page "${page}")
string(REPLACE "@QUOVANA_WASM_BYTES@" ${wasm_bytes} page "${page}")
string(REPLACE "@QUOVANA_DATA_BYTES@" ${data_bytes} page "${page}")
# The loader's own tag, which the shell's template writes.
string(REPLACE "src=\"quovana.js\"" "src=\"quovana.js?v=${version}\"" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
