# Writes the hash of the current commit to OUTPUT: exactly 40 characters, all zeros outside a repository.
execute_process(COMMAND git rev-parse HEAD OUTPUT_VARIABLE hash RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
  string(REPEAT 0 40 hash)
endif()
string(SUBSTRING ${hash} 0 40 hash)
file(WRITE ${OUTPUT} ${hash})
