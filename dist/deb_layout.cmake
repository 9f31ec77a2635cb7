# Run by CPack on the staged tree before it becomes the Debian package: Debian keeps games in
# /usr/games and compresses manual pages and the changelog, which a plain `cmake --install`
# leaves as they are (the README's prefix installs keep bin/).
set(root "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${root}/bin/aerostat")
  message(FATAL_ERROR "deb_layout: no ${root}/bin/aerostat in the staged tree")
endif()
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/aerostat" "${root}/games/aerostat")
file(REMOVE_RECURSE "${root}/bin")
# What Debian's own packaging strips beyond the symbols: the compiler's notes.
find_program(strip_tool NAMES strip)
if(strip_tool)
  execute_process(COMMAND "${strip_tool}" --remove-section=.comment --remove-section=.note "${root}/games/aerostat"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "deb_layout: strip failed")
  endif()
endif()
foreach(page "share/man/man6/aerostat.6" "share/doc/aerostat/changelog")
  # -n: no name or time in the header, so the same tree packs to the same bytes.
  execute_process(COMMAND gzip -9nf "${root}/${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "deb_layout: gzip ${page} failed")
  endif()
endforeach()
