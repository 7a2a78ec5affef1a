# Doxygen input filter: the headers' plain // comments become documentation, from #pragma once
# on (a file's opening comment stays a comment); a comment after a member documents it.
/#pragma once/,$ {
  s|^\([ \t]*\)// |\1/// |
  s|^\([ \t]*\)//$|\1///|
  s|\([;{,]\)\([ \t]*\)// |\1\2///< |
}
