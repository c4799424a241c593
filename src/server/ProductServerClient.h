#pragma once

class NetworkHelperClass;

// The product-server client that the feedback form and the crash-report
// window talk through when they are given none of their own.
NetworkHelperClass& ProductServerClient();
