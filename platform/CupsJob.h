#pragma once
// A finished document handed to a CUPS queue as one job, through the
// print system's own client library. Qt's print engine sends its jobs
// without telling whether the server took them: a queue that refuses jobs,
// one deleted meanwhile or a stopped server lost the document silently.
#include <string>

namespace plat {

struct CupsJobRequest {
    std::string Queue;
    std::string File;    // a PDF file
    std::string Title;   // the job's name in the queue
    std::string Media;   // the queue's name for the paper
    bool Landscape = false;
};

// The id of the job the server took; EPrinter with the server's reason
// when it took none.
int SubmitCupsJob(const CupsJobRequest& request);

} // namespace plat
