# Writes the site's service worker: the template WORKER with the site's
# version, a hash of the contents of every file in FILES (paths relative to
# SITE, a ;-list), and that list with each file's SHA-256. Run by the web build once the site's other
# files are in place:
#   cmake -DSITE=dir -DWORKER=sw.js -DFILES="a;b" -P StampSiteWorker.cmake
foreach(variable SITE WORKER FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "StampSiteWorker: ${variable} is not set")
  endif()
endforeach()

set(digests "")
set(quoted "")
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${SITE}/${file}")
    message(FATAL_ERROR "StampSiteWorker: ${SITE}/${file} is missing")
  endif()
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND quoted "  ['${file}', '${digest}'],")
endforeach()
string(SHA256 whole "${digests}")
string(SUBSTRING "${whole}" 0 16 SLEUTH_SITE_VERSION)
list(JOIN quoted "\n" SLEUTH_SITE_FILES)
configure_file("${WORKER}" "${SITE}/sw.js" @ONLY)
