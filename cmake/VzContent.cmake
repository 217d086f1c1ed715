# vz_compile_content(TARGET <name> SOURCE_DIR <dir> OUTPUT_DIR <dir>)
#
# Adds a target, built by default, that compiles the content sources under SOURCE_DIR with
# vz_contentc into OUTPUT_DIR (a program folder: Resources/... and the map-colour files).
# The compile reruns when a source file is added, removed or changed, or when the compiler is
# rebuilt; a stamp file records the last successful run.
function(vz_compile_content)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;SOURCE_DIR;OUTPUT_DIR" "")
  if(NOT ARG_TARGET OR NOT ARG_SOURCE_DIR OR NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "vz_compile_content needs TARGET, SOURCE_DIR and OUTPUT_DIR")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vz_compile_content: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(source_dir "${ARG_SOURCE_DIR}" ABSOLUTE)
  get_filename_component(output_dir "${ARG_OUTPUT_DIR}" ABSOLUTE)

  # Every file counts, so that an edited include (*.icons) also triggers a rebuild.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${source_dir}/*")
  list(FILTER sources EXCLUDE REGEX "/CMakeLists\\.txt$")

  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND vz_contentc "${source_dir}" "${output_dir}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS vz_contentc ${sources}
    COMMENT "Compiling content ${source_dir} into ${output_dir}"
    VERBATIM)
  add_custom_target(${ARG_TARGET} ALL DEPENDS "${stamp}")
endfunction()
