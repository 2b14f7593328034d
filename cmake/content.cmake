# Builds content/ into the "content" folder beside bin/, where the programs look for it.
set(built_content ${PROJECT_BINARY_DIR}/content)

file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/content content/*)
foreach(name ${sources})
  set(source ${PROJECT_SOURCE_DIR}/content/${name})
  set(output ${built_content}/${name})
  add_custom_command(OUTPUT ${output} DEPENDS ${source} COMMAND cp ${source} ${output} COMMENT "Copying ${name}")
  list(APPEND content_files ${output})
endforeach()

# What was built from a source that has since gone would still be found by the catalogue.
file(GLOB_RECURSE leftovers ${built_content}/*)
list(REMOVE_ITEM leftovers ${content_files} "")
if(leftovers)
  file(REMOVE ${leftovers})
endif()

add_custom_target(content ALL DEPENDS ${content_files})
