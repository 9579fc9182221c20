# Writes a C++ source that holds a text file as one character array: cmake -DIN=file -DOUT=file.cpp
# -DNAME=symbol -P EmbedText.cmake. The text is split into raw-string pieces of bounded size, so no
# single literal grows past what compilers accept.
file(READ ${IN} text)
string(LENGTH "${text}" length)
set(body "")
set(offset 0)
while(offset LESS length)
  string(SUBSTRING "${text}" ${offset} 8000 piece)
  string(APPEND body "    R\"zctext(${piece})zctext\"\n")
  math(EXPR offset "${offset} + 8000")
endwhile()
file(WRITE ${OUT}.tmp "// Generated from ${IN}; edit that file instead.\nextern const char ${NAME}[];\nconst char ${NAME}[] =\n${body};\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
