#include "platform/CupsJob.h"

#include "platform/Printer.h"

#include <cups/cups.h>

namespace plat {

namespace {

// Frees the options however the submission leaves.
class JobOptions {
public:
    JobOptions() = default;
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    void Add(const char* name, const std::string& value)
    {
        count_ = cupsAddOption(name, value.c_str(), count_, &options_);
    }
    int Count() const { return count_; }
    cups_option_t* Options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::string RefusedText()
{
    const ipp_status_t status = cupsLastError();
    const char* text = cupsLastErrorString();
    // Where the server was not reached, or the library failed on its own,
    // the text is a system error's (a "Bad file descriptor" for a server
    // that is not running); the status tells more.
    const bool ownWords = text && *text && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
                          && status != IPP_STATUS_ERROR_INTERNAL;
    return std::string("Der Druckauftrag wurde nicht angenommen: ") + (ownWords ? text : ippErrorString(status));
}

// Asks the server for the queue: a queue that is gone, or a server that is
// not there, is told as the server or the library says it. (Asked for a job
// on a queue that is gone, the library itself fails with a file system's
// words instead.)
void CheckQueue(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw EPrinter(RefusedText());
}

} // namespace

int SubmitCupsJob(const CupsJobRequest& request)
{
    CheckQueue(request.Queue);
    JobOptions options;
    if (!request.Media.empty())
        options.Add("media", request.Media);
    // The page is landscape already; the print system is told so, as it is
    // for any landscape document (4: landscape).
    if (request.Landscape)
        options.Add("orientation-requested", "4");
    // Creates the job, sends the file and closes the job; the server's
    // refusal at any of these steps leaves no id (a job half made is
    // cancelled by the library).
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, request.Queue.c_str(), request.File.c_str(),
                                  request.Title.empty() ? nullptr : request.Title.c_str(), options.Count(),
                                  options.Options());
    if (id <= 0 || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw EPrinter(RefusedText());
    return id;
}

} // namespace plat
