#include "devicelisting.h"

#include <cups/cups.h>

#include <memory>

namespace devcon {

namespace {

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

struct QueueFields {
    std::string queue, info, makeAndModel;
};

void addQueue(std::vector<Device>& devices, QueueFields& fields) {
    if (!fields.queue.empty()) {
        // The description is what people call the printer; the model and then the queue
        // name stand in when nobody wrote one.
        const std::string& name = !fields.info.empty() ? fields.info
                                  : !fields.makeAndModel.empty() ? fields.makeAndModel
                                                                 : fields.queue;
        devices.push_back({"CUPS/" + fields.queue, name});
    }
    fields = {};
}

} // namespace

std::vector<Device> listPrinters() {
    // A plain CUPS-Get-Printers request to the configured server. The destination helpers
    // of libcups also browse DNS-SD when the server is local; detection must not send
    // anything onto the network.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const wanted[] = {"printer-name", "printer-info", "printer-make-and-model"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    std::vector<Device> devices;
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return devices;
    QueueFields fields;
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr;
         attr = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attr);
        if (ippGetGroupTag(attr) != IPP_TAG_PRINTER || !name) {
            addQueue(devices, fields);
            continue;
        }
        const char* value = ippGetString(attr, 0, nullptr);
        if (!value)
            continue;
        const std::string key = name;
        if (key == "printer-name")
            fields.queue = value;
        else if (key == "printer-info")
            fields.info = value;
        else if (key == "printer-make-and-model")
            fields.makeAndModel = value;
    }
    addQueue(devices, fields);
    return devices;
}

} // namespace devcon
