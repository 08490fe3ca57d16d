# Copies IN to OUT without its source map comment, which a browser's
# developer tools would otherwise try to load.
file(READ ${IN} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE ${OUT} "${text}")
