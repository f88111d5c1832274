/// \file
/// writeHead, writeTail: the HTML page around the data that html_page writes.
#pragma once

#include <iosfwd>

namespace kawm::demo::html_page {

/// Writes the page up to its data element's content: the document's head with the style sheet
/// inline and its markup, as EmbedPage.cmake made them from page/page.html and page/page.css.
void writeHead(std::ostream& out);

/// Writes the page after its data element's content: the end of the element, the script of
/// page/page.js inline and the end of the document.
void writeTail(std::ostream& out);

} // namespace kawm::demo::html_page
