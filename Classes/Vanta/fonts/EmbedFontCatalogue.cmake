# Writes OUT, a C++ source holding each release's catalogue data file as a string
# literal (cmake -DDIR=<folder of the data files> -DOUT=<source> -P this file).
set(body "// Generated from Classes/Vanta/fonts/*.txt at build time; edit the data files.\n")
string(APPEND body "#include \"Classes/Vanta/SystemFontCatalogue.h\"\n\n")
foreach(release 7 8.0 8.1 8.2)
  file(READ "${DIR}/release-${release}.txt" text)
  string(REPLACE "." "_" id "${release}")
  string(APPEND body "extern const char kSystemFontCatalogueData_${id}[] = R\"catalogue(${text})catalogue\";\n")
endforeach()
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
