# The resource archive VeltrinEngine.pk3: the window icons (drawn by Tools/MakeWindowIcons.py), the
# launcher banner and the editor's tool icons (drawn by Tools/MakeEditorIcons.py), the system's Noto fonts
# and the stylesheet theme/Theme.css, zipped under the member names the programs read, and copied beside
# the programs and the probe, where they look first.
set(VELTRIN_ARCHIVE_STAGE ${CMAKE_BINARY_DIR}/resource-archive)
set(VELTRIN_NOTO_FOLDER /usr/share/fonts/truetype/noto)
set(VELTRIN_ARCHIVE_MEMBERS)
set(VELTRIN_ARCHIVE_COPIES)
foreach(size 16 24 32 48 64 128 256)
  set(icon veltrin-engine-icon-${size}.png)
  list(APPEND VELTRIN_ARCHIVE_MEMBERS ${icon})
  list(APPEND VELTRIN_ARCHIVE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${icon} ${VELTRIN_ARCHIVE_STAGE}/${icon})
  list(APPEND VELTRIN_ARCHIVE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${icon})
endforeach()
foreach(picture veltrin-engine-banner editor/new editor/open editor/save editor/select editor/view3d editor/viewtop editor/viewfront editor/viewside)
  list(APPEND VELTRIN_ARCHIVE_MEMBERS ${picture}.png)
  list(APPEND VELTRIN_ARCHIVE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${picture}.png ${VELTRIN_ARCHIVE_STAGE}/${picture}.png)
  list(APPEND VELTRIN_ARCHIVE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${picture}.png)
endforeach()
foreach(font NotoSans-Regular NotoSansArmenian-Regular NotoSansGeorgian-Regular)
  string(TOLOWER ${font} member)
  list(APPEND VELTRIN_ARCHIVE_MEMBERS noto/${member}.ttf)
  list(APPEND VELTRIN_ARCHIVE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${VELTRIN_NOTO_FOLDER}/${font}.ttf ${VELTRIN_ARCHIVE_STAGE}/noto/${member}.ttf)
  list(APPEND VELTRIN_ARCHIVE_SOURCES ${VELTRIN_NOTO_FOLDER}/${font}.ttf)
endforeach()
# The stylesheet is the toolkit's built-in one, taken from its source so that the two never differ.
set(VELTRIN_STYLESHEET_SOURCE ${CMAKE_SOURCE_DIR}/VeltrinWidgets/Theme/BuiltinStylesheet.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELTRIN_STYLESHEET_SOURCE})
file(READ ${VELTRIN_STYLESHEET_SOURCE} VELTRIN_STYLESHEET_CODE)
string(FIND "${VELTRIN_STYLESHEET_CODE}" "R\"css(" VELTRIN_STYLESHEET_BEGIN)
string(FIND "${VELTRIN_STYLESHEET_CODE}" ")css\"" VELTRIN_STYLESHEET_END)
if(VELTRIN_STYLESHEET_BEGIN LESS 0 OR VELTRIN_STYLESHEET_END LESS VELTRIN_STYLESHEET_BEGIN)
  message(FATAL_ERROR "No stylesheet text in ${VELTRIN_STYLESHEET_SOURCE}")
endif()
math(EXPR VELTRIN_STYLESHEET_BEGIN "${VELTRIN_STYLESHEET_BEGIN} + 6")
math(EXPR VELTRIN_STYLESHEET_LENGTH "${VELTRIN_STYLESHEET_END} - ${VELTRIN_STYLESHEET_BEGIN}")
string(SUBSTRING "${VELTRIN_STYLESHEET_CODE}" ${VELTRIN_STYLESHEET_BEGIN} ${VELTRIN_STYLESHEET_LENGTH} VELTRIN_STYLESHEET_TEXT)
set(VELTRIN_STYLESHEET ${CMAKE_BINARY_DIR}/Theme.css)
file(CONFIGURE OUTPUT ${VELTRIN_STYLESHEET} CONTENT "${VELTRIN_STYLESHEET_TEXT}" @ONLY)
list(APPEND VELTRIN_ARCHIVE_MEMBERS theme/Theme.css)
list(APPEND VELTRIN_ARCHIVE_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${VELTRIN_STYLESHEET} ${VELTRIN_ARCHIVE_STAGE}/theme/Theme.css)
list(APPEND VELTRIN_ARCHIVE_SOURCES ${VELTRIN_STYLESHEET})
set(VELTRIN_ARCHIVE ${CMAKE_BINARY_DIR}/VeltrinEngine.pk3)
add_custom_command(OUTPUT ${VELTRIN_ARCHIVE} ${CMAKE_BINARY_DIR}/Tests/VeltrinEngine.pk3 ${CMAKE_BINARY_DIR}/Programs/VeltrinEngine.pk3
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VELTRIN_ARCHIVE_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRIN_ARCHIVE_STAGE}/noto ${VELTRIN_ARCHIVE_STAGE}/theme ${VELTRIN_ARCHIVE_STAGE}/editor
  ${VELTRIN_ARCHIVE_COPIES}
  COMMAND ${CMAKE_COMMAND} -E chdir ${VELTRIN_ARCHIVE_STAGE} ${CMAKE_COMMAND} -E tar cf ${VELTRIN_ARCHIVE} --format=zip ${VELTRIN_ARCHIVE_MEMBERS}
  COMMAND ${CMAKE_COMMAND} -E copy ${VELTRIN_ARCHIVE} ${CMAKE_BINARY_DIR}/Tests/VeltrinEngine.pk3
  COMMAND ${CMAKE_COMMAND} -E copy ${VELTRIN_ARCHIVE} ${CMAKE_BINARY_DIR}/Programs/VeltrinEngine.pk3
  DEPENDS ${VELTRIN_ARCHIVE_SOURCES}
  COMMENT "Packing VeltrinEngine.pk3")
add_custom_target(VeltrinResourceArchive ALL DEPENDS ${VELTRIN_ARCHIVE})
foreach(program VeltrinDebugger VeltrinEditor)
  if(TARGET ${program})
    add_dependencies(${program} VeltrinResourceArchive)
  endif()
endforeach()
