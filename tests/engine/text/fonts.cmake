# Font files from the distribution's font packages, found at configure time and handed to the
# tests as compile definitions. A test whose font is missing skips itself.
find_file(VESSA_TEST_FONT_MONO DejaVuSansMono.ttf PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES truetype/dejavu dejavu NO_DEFAULT_PATH)
find_file(VESSA_TEST_FONT_SANS DejaVuSans.ttf PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES truetype/dejavu dejavu NO_DEFAULT_PATH)
find_file(VESSA_TEST_FONT_UNIFONT unifont.otf PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES opentype/unifont unifont NO_DEFAULT_PATH)
find_file(VESSA_TEST_FONT_CJK wqy-microhei.ttc PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES truetype/wqy wqy NO_DEFAULT_PATH)

function(vessa_test_fonts target)
  foreach(var VESSA_TEST_FONT_MONO VESSA_TEST_FONT_SANS VESSA_TEST_FONT_UNIFONT VESSA_TEST_FONT_CJK)
    if(${var})
      target_compile_definitions(${target} PRIVATE ${var}="${${var}}")
    else()
      target_compile_definitions(${target} PRIVATE ${var}="")
    endif()
  endforeach()
endfunction()
