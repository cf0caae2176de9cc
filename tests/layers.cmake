# Every layer's library links whole with the layers below it and nothing above: a program of
# no code of its own takes in each object of the layer (--whole-archive), so a call upward from
# any file of the layer, used by a test or not, is an undefined reference and fails the build
# (cmake/targets.cmake has the layers).
set(TOON_LAYER_CHECK_MAIN ${CMAKE_BINARY_DIR}/generated/layer_check.cpp)
file(WRITE ${TOON_LAYER_CHECK_MAIN} "int main() { return 0; }\n")
foreach(layer ${TOON_LAYERS})
  add_executable(${layer}_links_alone ${TOON_LAYER_CHECK_MAIN})
  target_link_libraries(${layer}_links_alone PRIVATE -Wl,--whole-archive ${layer} -Wl,--no-whole-archive)
endforeach()
