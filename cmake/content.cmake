# Builds content/ into the "content" folder beside bin/, where the programs look for it.
set(source_content ${PROJECT_SOURCE_DIR}/content)
set(built_content ${PROJECT_BINARY_DIR}/content)

# Each rule takes a source's path inside content/ without its extension, and adds what it makes to content_files.

# A picture, and the settings that make it a sprite.
macro(build_sprite stem)
  add_custom_command(OUTPUT ${built_content}/${stem}.png ${built_content}/${stem}.sprite
    DEPENDS ${source_content}/${stem}.svg pack_art
    COMMAND pack_art sprite ${source_content}/${stem}.svg ${built_content}/${stem}.sprite
    COMMAND ${RSVG_CONVERT} --output ${built_content}/${stem}.png ${source_content}/${stem}.svg
    COMMENT "Drawing ${stem}" VERBATIM)
  list(APPEND content_files ${built_content}/${stem}.png ${built_content}/${stem}.sprite)
endmacro()

# <Folder>.atlas asks for the pictures directly in <Folder> to be packed into one.
macro(build_atlas stem)
  file(GLOB members RELATIVE ${source_content} ${source_content}/${stem}/*.svg)
  list(TRANSFORM members REPLACE "^(.*)\\.svg$" "${built_content}/\\1.sprite")
  add_custom_command(OUTPUT ${built_content}/${stem}.atlas ${built_content}/${stem}.atlas.png
    DEPENDS ${members} pack_art
    COMMAND pack_art atlas ${built_content}/${stem}.atlas ${members}
    COMMENT "Packing ${stem}" VERBATIM)
  list(APPEND content_files ${built_content}/${stem}.atlas ${built_content}/${stem}.atlas.png)
endmacro()

# A sound or a piece of music, synthesised from its recipe.
macro(build_sound stem)
  add_custom_command(OUTPUT ${built_content}/${stem}.wav
    DEPENDS ${source_content}/${stem}.sound make_sound
    COMMAND make_sound ${source_content}/${stem}.sound ${built_content}/${stem}.wav
    COMMENT "Making the sound ${stem}" VERBATIM)
  list(APPEND content_files ${built_content}/${stem}.wav)
endmacro()

file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${source_content} content/*)
foreach(name ${sources})
  set(source ${source_content}/${name})
  set(output ${built_content}/${name})
  cmake_path(REMOVE_EXTENSION name LAST_ONLY OUTPUT_VARIABLE stem)
  if(name MATCHES "\\.svg$")
    build_sprite(${stem})
  elseif(name MATCHES "\\.atlas$")
    build_atlas(${stem})
  elseif(name MATCHES "\\.sound$")
    build_sound(${stem})
  else()
    add_custom_command(OUTPUT ${output} DEPENDS ${source} COMMAND cp ${source} ${output} COMMENT "Copying ${name}")
    list(APPEND content_files ${output})
  endif()
endforeach()

# Looked up on every build, since no one file changes with every commit.
add_custom_target(commit_hash BYPRODUCTS ${built_content}/data/git.txt
  COMMAND ${CMAKE_COMMAND} -D OUTPUT=${built_content}/data/git.txt -P ${CMAKE_CURRENT_LIST_DIR}/commit_hash.cmake
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "Noting the commit" VERBATIM)
list(APPEND content_files ${built_content}/data/git.txt)

# What was built from a source that has since gone would still be found by the catalogue.
file(GLOB_RECURSE leftovers ${built_content}/*)
list(REMOVE_ITEM leftovers ${content_files} "")
if(leftovers)
  file(REMOVE ${leftovers})
endif()

add_custom_target(content ALL DEPENDS ${content_files})
add_dependencies(content commit_hash)
