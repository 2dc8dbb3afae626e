// The PDF canvas's part that writes the file around the drawing: header
// and information dictionary, the start and end of every page, named
// destinations, the document end with catalog, page tree, shared
// resources, cross-reference table and trailer, and the reset between
// documents.
#include "pdf/PdfCanvas.h"

#include "pdf/PdfVell.h"
#include "platform/fonts/FontFace.h"

namespace pdf {

namespace {

// WriteHeader reserves these two numbers right after the information object, so every page can
// name its parent before the page tree is written at the document's end.
constexpr int PagesObject = 2;
constexpr int ResourcesObject = 3;

// Cross-reference entries need ten-digit offsets: 1234 becomes "0000001234". Longer numbers are
// left as they are.
std::string XrefOffset(std::uint64_t offset)
{
    std::string digits = FormatInteger(static_cast<long long>(offset));
    if (digits.size() < 10)
        digits.insert(0, 10 - digits.size(), '0');
    return digits;
}

} // namespace

// The trailer refers to /Info as object 1, so the information dictionary must be the first object
// after a reset.
void TPdfCanvas::WriteHeader(const PdfDateTime& created)
{
    PdfObjectWriter& w = writer_;
    w.WriteLine("%PDF-1.3");
    const int info = w.BeginObject("<<");
    // Each entry is encrypted, when encryption is on, for the information object's number.
    w.WriteLine("/CreationDate" + TextString(PdfDate(created), info));
    w.WriteLine("/Title" + TextString(owner_.Title(), info));
    if (!owner_.Author().empty())
        w.WriteLine("/Author" + TextString(owner_.Author(), info));
    if (!owner_.Subject().empty())
        w.WriteLine("/Subject" + TextString(owner_.Subject(), info));
    if (!owner_.Keywords().empty())
        w.WriteLine("/Keywords" + TextString(owner_.Keywords(), info));
    // Without a Producer, the owner's About text takes its place.
    w.WriteLine("/Producer" + TextString(owner_.Producer().empty() ? owner_.About() : owner_.Producer(), info));
    w.EndObject(">>");
    w.ReserveObject();   // 2: page tree
    w.ReserveObject();   // 3: shared resources
}

void TPdfCanvas::StartPage()
{
    // The page is counted before the OnNewPage handler runs.
    ++owner_.pageCount_;
    // A non-zero spacing becomes the first line of the new page.
    const int s = characterSpacing_;
    // Zeroing first makes the call see a change, so a non-zero spacing is written again at the top
    // of the new page; zero writes nothing.
    characterSpacing_ = 0;
    SetCharacterSpacing(s);
    if (owner_.OnNewPage) {
        // The handler may change the font for its own drawing; the page
        // then starts in the current style again.
        TPdfStyle* style = currentStyle_;
        owner_.OnNewPage(*this);
        currentStyle_ = style;
        if (style)
            style->ApplyStyle();
    }
    if (owner_.ProcessMessages)
        owner_.ProcessMessages();
}

void TPdfCanvas::FinishPage()
{
    PdfObjectWriter& w = writer_;
    const int contents = w.BeginObject("<<");
    // Counts one newline per line, as the encrypted block below is built. For lines "q" and "Q"
    // the length is 4.
    std::size_t length = 0;
    for (const std::string& line : content_)
        length += line.size() + 1;
    w.WriteLine("/Length " + FormatInteger(static_cast<long long>(length)));
    w.WriteLine(">>");
    w.WriteLine("stream");
    // The whole stream is encrypted in place for the contents object's number. The block keeps its
    // size, so the /Length written above still holds.
    if (PdfEncryption* e = w.Encryption()) {
        std::string block;
        block.reserve(length);
        for (const std::string& line : content_) {
            block += line;
            block += '\n';
        }
        e->Crypt(contents, reinterpret_cast<std::uint8_t*>(block.data()), block.size());
        w.WriteRaw(block.data(), block.size());
    } else {
        for (const std::string& line : content_)
            w.WriteLine(line);
    }
    w.EndObject("endstream");

    // An image first placed on this page gets its object now.
    for (const auto& image : images_)
        if (image->HasData())
            image->WriteObject(w);

    // The page object comes after its contents and its new images, and records its number for the
    // page tree.
    const int page = w.BeginObject("<<");
    pageObjects_.push_back(page);
    w.WriteLine("/Type/Page");
    w.WriteLine("/Parent " + PdfObjectWriter::ObjectRef(PagesObject));
    // The page size in points, from the owner's length unit.
    w.WriteLine("/MediaBox[ 0 0 " + FormatNumber(owner_.PageWidth() * UnitToPoints()) + " " +
                FormatNumber(owner_.PageHeight() * UnitToPoints()) + " ]");
    w.WriteLine("/Contents " + PdfObjectWriter::ObjectRef(contents));
    w.EndObject(">>");

    // Empties the content and pen position for the next page's drawing.
    content_.clear();
    penPos_ = {};
}

void TPdfCanvas::FinishDocument()
{
    // Closes the last page itself. The outline, destinations and encryption dictionary come before
    // the catalog, which refers to them. The page tree and resources then fill the reserved
    // objects 2 and 3, now that every page, font and image is known.
    FinishPage();
    const int outlines = WriteOutline();
    const int names = WriteDestinations();
    const int encrypt = WriteEncryptionDictionary();
    const int catalog = WriteCatalog(outlines, names);
    WritePageTree();
    WriteSharedResources();
    WriteXrefAndTrailer(catalog, encrypt);
}

int TPdfCanvas::WriteOutline()
{
    // Without top-level items there is no outline, and the catalog omits /Outlines.
    if (outlineRoot_->Children().empty())
        return 0;
    int counter = writer_.ObjectCount();
    outlineRoot_->Number(counter);
    outlineRoot_->WriteOutlineItem(writer_);
    return outlineRoot_->ObjectNumber();
}

int TPdfCanvas::WriteEncryptionDictionary()
{
    PdfObjectWriter& w = writer_;
    const PdfEncryption* e = w.Encryption();
    // Without encryption the trailer gets no /Encrypt entry.
    if (!e)
        return 0;
    const int encrypt = w.BeginObject("<<");
    w.WriteLine("/Filter/Standard");
    w.WriteLine("/V 1");
    w.WriteLine("/R 2");
    w.WriteLine("/O " + HexString(e->OwnerValue()));
    w.WriteLine("/U " + HexString(e->UserValue()));
    w.WriteLine("/P " + FormatInteger(e->Permissions()));
    w.EndObject(">>");
    return encrypt;
}

int TPdfCanvas::WriteCatalog(int outlines, int names)
{
    PdfObjectWriter& w = writer_;
    const int catalog = w.BeginObject("<<");
    w.WriteLine("/Type/Catalog");
    w.WriteLine("/Pages " + PdfObjectWriter::ObjectRef(PagesObject));
    if (outlines > 0)
        w.WriteLine("/Outlines " + PdfObjectWriter::ObjectRef(outlines));
    if (names > 0)
        w.WriteLine("/Names " + PdfObjectWriter::ObjectRef(names));
    w.EndObject(">>");
    return catalog;
}

void TPdfCanvas::WritePageTree()
{
    PdfObjectWriter& w = writer_;
    // Fills reserved object 2, which every page named as its parent.
    w.BeginReservedObject(PagesObject);
    w.WriteLine("/Type/Pages");
    w.WriteLine("/Kids[");
    for (int page : pageObjects_)
        w.WriteLine(PdfObjectWriter::ObjectRef(page));
    w.WriteLine("]");
    w.WriteLine("/Count " + FormatInteger(owner_.PageCount()));
    w.WriteLine("/Resources " + PdfObjectWriter::ObjectRef(ResourcesObject));
    w.EndObject(">>");
}

void TPdfCanvas::WriteSharedResources()
{
    PdfObjectWriter& w = writer_;
    w.BeginReservedObject(ResourcesObject);
    // Every page shares this one dictionary; font i is /F<i>, the name the content streams use.
    w.WriteLine("/ProcSet[/PDF/Text/ImageC]");
    w.WriteLine("/Font<<");
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        w.WriteLine("/F" + FormatInteger(static_cast<long long>(i)) + " " +
                    PdfObjectWriter::ObjectRef(fonts_[i]->ObjectNumber()));
    w.WriteLine(">>");
    if (!images_.empty()) {
        w.WriteLine("/XObject <<");
        for (const auto& image : images_)
            w.WriteLine("/" + image->Name() + " " + PdfObjectWriter::ObjectRef(image->ObjectNumber()));
        w.WriteLine(" >>");
    }
    w.EndObject(">>");
}

void TPdfCanvas::WriteXrefAndTrailer(int catalog, int encrypt)
{
    PdfObjectWriter& w = writer_;
    // The offset of "xref" itself, which startxref gives at the end.
    const std::uint64_t xref = w.Position();
    // One more than the object count, for the free entry 0: with 12 objects the table starts "0
    // 13".
    const std::string size = FormatInteger(w.ObjectCount() + 1);
    w.WriteLine("xref");
    w.WriteLine("0 " + size);
    // The "\r", with the line end WriteLine adds, gives each entry its two-character end.
    w.WriteLine("0000000000 65535 f\r");
    // Offsets come in object order, so entry i is object i.
    for (std::uint64_t offset : w.Offsets())
        w.WriteLine(XrefOffset(offset) + " 00000 n\r");

    const std::string& id = owner_.FileIdentifier();
    w.WriteLine("trailer");
    w.WriteLine("<<");
    w.WriteLine("/Size " + size);
    w.WriteLine("/Root " + PdfObjectWriter::ObjectRef(catalog));
    w.WriteLine("/Info " + PdfObjectWriter::ObjectRef(1));
    // The same identifier is given as both parts of /ID.
    w.WriteLine("/ID[(" + id + ")(" + id + ")]");
    if (encrypt > 0)
        w.WriteLine("/Encrypt " + PdfObjectWriter::ObjectRef(encrypt));
    w.WriteLine(">>");
    w.WriteLine("startxref");
    w.WriteLine(FormatInteger(static_cast<long long>(xref)));
    w.WriteLine("%%EOF");
}

void TPdfCanvas::AddDestination(const std::string& name, const TPdfDestination& dest)
{
    // Assigning again moves an existing name to the new destination.
    destinations_[name] = dest;
}

int TPdfCanvas::WriteDestinations()
{
    if (destinations_.empty())
        return 0;
    PdfObjectWriter& w = writer_;
    for (auto& [name, dest] : destinations_) {
        // A page the document does not have cannot be referred to.
        if (dest.Page < 1 || dest.Page > static_cast<int>(pageObjects_.size()))
            owner_.RaiseError(msg::BadParameters, "Destination " + name);
        // Each destination's object number is kept for the name tree below.
        dest.ObjectNumber = w.BeginObject("<<");
        w.WriteLine("/D [" + PdfObjectWriter::ObjectRef(pageObjects_[std::size_t(dest.Page - 1)]) + " /XYZ " +
                    FormatNumber(ToPointsX(dest.X)) + " " + FormatNumber(ToPageY(dest.Y)) + " null ]");
        w.EndObject(">>");
    }
    const int tree = w.BeginObject("<<");
    std::string line = "/Names [";
    // The map keeps names sorted, as a name tree needs. /Limits then takes the first and last
    // name.
    for (const auto& [name, dest] : destinations_)
        line += EncodeText(name, 0, tree) + PdfObjectWriter::ObjectRef(dest.ObjectNumber);
    w.WriteLine(line + "]");
    w.WriteLine("/Limits [" + EncodeText(destinations_.begin()->first, 0, tree) +
                EncodeText(destinations_.rbegin()->first, 0, tree) + "]");
    w.EndObject(">>");
    const int nameDictionary = w.BeginObject("<<");
    w.WriteLine("/Dests " + PdfObjectWriter::ObjectRef(tree));
    w.EndObject(">>");
    return nameDictionary;
}

void TPdfCanvas::Reset()
{
    images_.clear();
    fonts_.clear();
    faces_.clear();   // the next document may find its faces elsewhere
    styles_.clear();
    currentStyle_ = nullptr;
    outlineRoot_->ClearChildren();
    destinations_.clear();
    pageObjects_.clear();
    content_.clear();
    // Clears the writer's objects too, so the next header starts numbering at 1 again.
    writer_.Reset();
    penPos_ = {};
    // The same default font, pen and brush as SetStyle with an empty name restores.
    Font.Name = "Arial";
    Font.Size = 10;
    Font.Style = 0;
    Pen = TPen{};
    Brush = TBrush{};
}

} // namespace pdf
