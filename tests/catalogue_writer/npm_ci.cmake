# Installs the mdb-reader package into a folder of the build tree: copies the package files and
# the dump script from SRC to DST and runs "npm ci" there (skipped when the lock file is unchanged
# since the last successful install).
foreach(f package.json package-lock.json dump.mjs)
  file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
set(stamp ${DST}/node_modules/.installed-lock.json)
if(EXISTS ${stamp})
  file(SHA256 ${stamp} old)
  file(SHA256 ${SRC}/package-lock.json new)
  if(old STREQUAL new)
    return()
  endif()
endif()
execute_process(COMMAND npm ci --no-audit --no-fund --loglevel=error
                WORKING_DIRECTORY ${DST} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "npm ci failed in ${DST} (${rc})")
endif()
file(COPY_FILE ${SRC}/package-lock.json ${stamp})
