# The files ORB21 finds beside it: the ready directory of the build (`make run`, build/ready/) and
# share/orb21 of an installed tree (cmake --install, the Debian package) hold the same list,
# copied by one script into the ready directory and installed from the same list:
#   ORB21_SHARE_FILES       help text and user's guide, replaced when they change
#   ORB21_SHARE_USER_FILES  the sample catalogues, their element side file and the settings: the
#                           user's own files once there, so copied only where they are missing
#   the maps and globes of ${ORB21_MAP_DIR}, replaced when they change

# The sample settings from data/settings.txt: the default observer and satellites.
set(ORB21_SAMPLE_SETTINGS ${ORB21_CATALOGUE_DIR}/SYSTEM.DEF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/settings.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/settings.txt settings_lines REGEX "^[a-z]+=")
set(settings_args)
foreach(line IN LISTS settings_lines)
  string(REGEX MATCH "^([a-z]+)=(.*)$" matched "${line}")
  set(key "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" value)
  if(NOT key MATCHES "^(observer|satellite)$" OR value STREQUAL "")
    message(FATAL_ERROR "data/settings.txt: want observer=NAME or satellite=NAME: ${line}")
  endif()
  list(APPEND settings_args --${key} "${value}")
endforeach()
add_custom_command(
  OUTPUT ${ORB21_SAMPLE_SETTINGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORB21_CATALOGUE_DIR}
  COMMAND sampledefaults ${ORB21_SAMPLE_SETTINGS} ${settings_args}
  DEPENDS sampledefaults ${PROJECT_SOURCE_DIR}/data/settings.txt
  COMMENT "Writing the sample settings SYSTEM.DEF"
  VERBATIM)
add_custom_target(orb21_sample_settings ALL DEPENDS ${ORB21_SAMPLE_SETTINGS})

set(ORB21_SHARE_FILES ${PROJECT_SOURCE_DIR}/data/HELP.TXT ${ORB21_USER_GUIDE})
set(ORB21_SHARE_USER_FILES ${ORB21_CATALOGUE_DIR}/OBJECTS.DAT ${ORB21_CATALOGUE_DIR}/OBJECTS.TLE
    ${ORB21_CATALOGUE_DIR}/OBSERVER.DAT ${ORB21_SAMPLE_SETTINGS})

# The copying script with the lists written in: cmake -DTO=DIR -P fill_share_dir.cmake
set(ORB21_FILL_SHARE_SCRIPT ${CMAKE_BINARY_DIR}/fill_share_dir.cmake)
file(CONFIGURE OUTPUT ${ORB21_FILL_SHARE_SCRIPT} @ONLY CONTENT [=[
# Written by cmake/Orb21Share.cmake: fills the directory TO with the files ORB21 finds beside it.
file(MAKE_DIRECTORY "${TO}")
foreach(file IN ITEMS @ORB21_SHARE_FILES@)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${TO}/${name}" ONLY_IF_DIFFERENT)
endforeach()
foreach(file IN ITEMS @ORB21_SHARE_USER_FILES@)
  get_filename_component(name "${file}" NAME)
  if(NOT EXISTS "${TO}/${name}")
    file(COPY_FILE "${file}" "${TO}/${name}")
  endif()
endforeach()
file(COPY "@ORB21_MAP_DIR@/" DESTINATION "${TO}")
]=])

# The ready directory: the program and everything above. `make run` builds this target only.
set(ORB21_READY_DIR ${CMAKE_BINARY_DIR}/ready)
add_custom_target(ready ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORB21_READY_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:orb21> ${ORB21_READY_DIR}/
  COMMAND ${CMAKE_COMMAND} -DTO=${ORB21_READY_DIR} -P ${ORB21_FILL_SHARE_SCRIPT}
  COMMENT "Preparing the ready directory"
  VERBATIM)
add_dependencies(ready orb21 orb21_sample_catalogues orb21_sample_settings orb21_user_guide
                 orb21_maps)

# The installed share/orb21: the same lists.
set(ORB21_SHARE_DESTINATION ${CMAKE_INSTALL_DATADIR}/orb21)
install(FILES ${ORB21_SHARE_FILES} ${ORB21_SHARE_USER_FILES} DESTINATION ${ORB21_SHARE_DESTINATION})
install(DIRECTORY ${ORB21_MAP_DIR}/ DESTINATION ${ORB21_SHARE_DESTINATION})
