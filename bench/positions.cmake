# The search benchmark's positions compiled into the engine for its bench command:
# BENCH_POSITIONS_DIR/bench_positions.inc holds one string literal per line of
# bench/search_positions.epd, remade when the file changes.
set(BENCH_POSITIONS_DIR ${CMAKE_BINARY_DIR}/generated)
set(bench_epd ${CMAKE_CURRENT_LIST_DIR}/search_positions.epd)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${bench_epd})
file(STRINGS ${bench_epd} bench_epd_lines)
set(bench_positions_text "")
foreach(line IN LISTS bench_epd_lines)
  string(STRIP "${line}" line)
  if(line)
    string(APPEND bench_positions_text "\"${line}\",\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${BENCH_POSITIONS_DIR}/bench_positions.inc CONTENT "${bench_positions_text}" @ONLY)
