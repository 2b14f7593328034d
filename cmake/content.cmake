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
    COMMAND pack_art compact ${built_content}/${stem}.png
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

# A FlatBuffers schema, <Name>.fbs: the JSON source beside it, <Name>.json, becomes the binary <Name>.bin, and the
# schema's reading code, <Name>_generated.h, goes to the framework, which alone reads such files.
set(generated_code ${PROJECT_BINARY_DIR}/generated)
macro(build_flatbuffer stem)
  cmake_path(GET stem PARENT_PATH folder)
  cmake_path(GET stem FILENAME schema)
  add_custom_command(OUTPUT ${built_content}/${stem}.bin
    DEPENDS ${source_content}/${stem}.fbs ${source_content}/${stem}.json
    COMMAND ${FLATC} --binary -o ${built_content}/${folder} ${source_content}/${stem}.fbs ${source_content}/${stem}.json
    COMMENT "Encoding ${stem}" VERBATIM)
  list(APPEND content_files ${built_content}/${stem}.bin)
  add_custom_command(OUTPUT ${generated_code}/${schema}_generated.h
    DEPENDS ${source_content}/${stem}.fbs
    COMMAND ${FLATC} --cpp --scoped-enums -o ${generated_code} ${source_content}/${stem}.fbs
    COMMENT "Generating the reading code of ${stem}" VERBATIM)
  target_sources(framework PRIVATE ${generated_code}/${schema}_generated.h)
endmacro()
target_include_directories(framework SYSTEM PUBLIC ${generated_code})

# <Folder>.parts asks for the parts of one paper-doll piece, directly in <Folder>, to be packed into <Folder>.png, with
# the skeletal atlas text <Folder>.plist.
macro(build_parts stem)
  file(GLOB members RELATIVE ${source_content} ${source_content}/${stem}/*.svg)
  list(TRANSFORM members REPLACE "^(.*)\\.svg$" "${built_content}/\\1.sprite")
  add_custom_command(OUTPUT ${built_content}/${stem}.plist ${built_content}/${stem}.png
    DEPENDS ${members} pack_art
    COMMAND pack_art parts ${built_content}/${stem}.plist ${members}
    COMMENT "Packing ${stem}" VERBATIM)
  list(APPEND content_files ${built_content}/${stem}.plist ${built_content}/${stem}.png)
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
  elseif(name MATCHES "\\.fbs$")
    build_flatbuffer(${stem})
  elseif(name MATCHES "\\.json$" AND EXISTS ${source_content}/${stem}.fbs)
    # Encoded by its schema's rule.
  elseif(name MATCHES "\\.parts$")
    build_parts(${stem})
  else()
    add_custom_command(OUTPUT ${output} DEPENDS ${source} COMMAND cp ${source} ${output} COMMENT "Copying ${name}")
    list(APPEND content_files ${output})
  endif()
endforeach()

# The story bundle holds the character tables as JSON.
file(GLOB character_tables CONFIGURE_DEPENDS ${source_content}/Characters/CSVs/*.csv)
add_custom_command(OUTPUT ${built_content}/story_bundle.json
  DEPENDS ${character_tables} story_bundle
  COMMAND story_bundle ${built_content}/story_bundle.json ${character_tables}
  COMMENT "Making the story bundle" VERBATIM)
list(APPEND content_files ${built_content}/story_bundle.json)

# Looked up on every build, since no one file changes with every commit.
add_custom_target(commit_hash BYPRODUCTS ${built_content}/git.txt
  COMMAND ${CMAKE_COMMAND} -D OUTPUT=${built_content}/git.txt -P ${CMAKE_CURRENT_LIST_DIR}/commit_hash.cmake
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "Noting the commit" VERBATIM)
list(APPEND content_files ${built_content}/git.txt)

# What was built from a source that has since gone would still be found by the catalogue.
file(GLOB_RECURSE leftovers ${built_content}/*)
list(REMOVE_ITEM leftovers ${content_files} "")
if(leftovers)
  file(REMOVE ${leftovers})
endif()

add_custom_target(content ALL DEPENDS ${content_files})
add_dependencies(content commit_hash)
