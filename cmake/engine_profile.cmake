# The training run of the profile-guided engine build (engine/CMakeLists.txt,
# CORVANTIS_PGO): runs an instrumented program on a short bench workload,
# checks that every bench finished, and hands the counts it wrote to the
# optimised build. The instrumented objects carry the optimised objects' unit
# names (-dumpdir), so the count files need no renaming.
#
#   cmake -D PROGRAM=<instrumented program> -D RAW_DIR=<folder it writes counts to>
#         -D PROFILE_DIR=<folder the optimised build reads> -D NETWORK=<network file>
#         -D STAMP=<file made at the end> -P engine_profile.cmake

foreach(var PROGRAM RAW_DIR PROFILE_DIR NETWORK STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "engine_profile.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(name "${PROGRAM}" NAME)

# Counts add up over runs of the same program: start from none.
file(REMOVE_RECURSE "${RAW_DIR}")
file(MAKE_DIRECTORY "${RAW_DIR}")

# The workload: the default bench at a lower depth, and the Janggi bench with
# the classical evaluation and with the network.
set(workloads
  "bench 16 1 10 default depth"
  "bench janggi 16 1 13 default depth classical"
  "setoption name EvalFile value ${NETWORK}\nbench janggi 16 1 13 default depth NNUE")
set(index 0)
foreach(commands IN LISTS workloads)
  math(EXPR index "${index} + 1")
  set(input "${RAW_DIR}/workload-${index}.txt")
  file(WRITE "${input}" "${commands}\nquit\n")
  execute_process(COMMAND "${PROGRAM}" INPUT_FILE "${input}" OUTPUT_QUIET ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  file(REMOVE "${input}")
  if(NOT status EQUAL 0 OR NOT err MATCHES "Nodes searched *: *[0-9]+")
    string(REPLACE "\n" "; " shown "${commands}")
    message(FATAL_ERROR "The training run of ${name} failed (${shown}): status ${status}\n${err}")
  endif()
endforeach()

file(GLOB counts "${RAW_DIR}/*.gcda")
if(NOT counts)
  message(FATAL_ERROR "The training run of ${name} wrote no counts into ${RAW_DIR}")
endif()
# The optimised build reads only a complete set.
file(REMOVE_RECURSE "${PROFILE_DIR}")
file(MAKE_DIRECTORY "${PROFILE_DIR}")
file(COPY ${counts} DESTINATION "${PROFILE_DIR}")
file(TOUCH "${STAMP}")
