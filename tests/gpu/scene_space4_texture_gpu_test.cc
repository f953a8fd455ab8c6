// SPDX-License-Identifier: MIT

// A patched shader with a texture of its own at register(t6, space4), where
// Vulkan compilers put it on the patched buffer's set 4, binding 6 unless
// told to shift the t registers. Compiled with glslang's --stb, as the
// lint's warning says, it is drawn on lavapipe under the validation layer
// with a descriptor layout of its own: SrSceneResolution at set 4 binding 6
// and the texture at set 4 binding 6 + the shift, each read with its value.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include <gtest/gtest.h>

#include "scene_mapping/scene_mapping.h"
#include "scene_mapping/scene_resolution_constants.h"
#include "tests/gpu/gpu_test_support.h"
#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/scene_float_reference.h"
#include "tests/gpu/vulkan_init.h"

namespace scene_resolution::gpu {
namespace {

// glslang --stb: t<n> goes to binding n + kTextureShift of its space's set.
constexpr std::uint32_t kTextureShift = SCENE_GPU_TEXTURE_BINDING;
constexpr std::uint32_t kLookupBinding =
    kSceneResolutionRegister + kTextureShift;
constexpr std::uint32_t kLookupSize = 4;  // texels per side
constexpr VkFormat kTargetFormat = VK_FORMAT_R32G32B32A32_SFLOAT;
constexpr std::uint32_t kTargetCount = 2;  // scene, lookup
constexpr std::uint32_t kGrid = 9;
constexpr std::uint32_t kGridWidth = 419;
constexpr std::uint32_t kGridHeight = 233;

// EmitterPixelConstants of scene_space4_texture_pass.hlsl.
struct Space4PassConstants {
  float pixel_pos_scale[2];
  std::uint32_t grid_descriptor_index;
  std::uint32_t unused;
  float texture_scales[16][4];
};
static_assert(sizeof(Space4PassConstants) == 272);

// The lookup texel (x, y), in none of the buffers' values.
void LookupTexel(std::uint32_t x, std::uint32_t y, float* texel) {
  texel[0] = static_cast<float>(1000 + 10 * y + x);
  texel[1] = -static_cast<float>(x + 1);
  texel[2] = 0.25f * static_cast<float>(y + 1);
  texel[3] = 7.5f;
}

bool Succeeded(VkResult result, const char* call, std::string* error) {
  if (result == VK_SUCCESS) return true;
  *error = std::string(call) + " failed: VkResult " +
           std::to_string(static_cast<int>(result));
  return false;
}

// One pass of the fixture shader, with every object it makes, released in
// the destructor.
class Space4Pass {
 public:
  Space4Pass() = default;
  Space4Pass(const Space4Pass&) = delete;
  Space4Pass& operator=(const Space4Pass&) = delete;
  ~Space4Pass();

  // A Vulkan 1.3 instance under the validation layer and a lavapipe device.
  bool Start(std::string* error);
  // Draws one quad over width x height with the two SPIR-V shaders and
  // reads both targets back.
  bool Draw(const SpirvCode& vertex_shader, const SpirvCode& pixel_shader,
            const Space4PassConstants& emitter,
            const SceneResolutionConstants& scene, std::uint32_t width,
            std::uint32_t height, std::vector<float> (&pixels)[kTargetCount],
            std::string* error);
  const std::string& messages() const { return messages_; }

 private:
  static VKAPI_ATTR VkBool32 VKAPI_CALL Collect(
      VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
      const VkDebugUtilsMessengerCallbackDataEXT* data, void* user);
  bool MakeMemory(VkMemoryRequirements requirements, VkDeviceMemory* memory,
                  std::string* error);
  bool MakeBuffer(VkDeviceSize size, VkBufferUsageFlags usage, const void* data,
                  VkBuffer* buffer, VkDeviceMemory* memory, std::string* error);
  bool MakeImage(std::uint32_t width, std::uint32_t height,
                 VkImageUsageFlags usage, VkImage* image, VkImageView* view,
                 std::string* error);
  bool MakeDescriptors(VkBuffer emitter, VkBuffer scene, VkImageView lookup,
                       std::string* error);
  bool MakePipeline(const SpirvCode& vertex_shader,
                    const SpirvCode& pixel_shader, std::string* error);
  bool Record(VkImage lookup, VkBuffer lookup_texels,
              const VkImage (&targets)[kTargetCount],
              const VkBuffer (&readback)[kTargetCount], std::uint32_t width,
              std::uint32_t height, VkCommandBuffer* commands,
              std::string* error);

  std::string messages_;
  VkInstance instance_ = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
  VkPhysicalDevice physical_device_ = VK_NULL_HANDLE;
  VkPhysicalDeviceMemoryProperties memory_types_{};
  VkDevice device_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  std::uint32_t queue_family_ = 0;
  std::vector<VkBuffer> buffers_;
  std::vector<VkImage> images_;
  std::vector<VkImageView> views_;
  std::vector<VkDeviceMemory> memories_;
  std::vector<VkShaderModule> modules_;
  std::vector<VkDescriptorSetLayout> set_layouts_;  // sets 0 to 4
  std::vector<VkDescriptorSet> sets_;
  VkDescriptorPool pool_ = VK_NULL_HANDLE;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;
  VkPipeline pipeline_ = VK_NULL_HANDLE;
  VkCommandPool command_pool_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
  VkImageView target_views_[kTargetCount] = {};
};

VKAPI_ATTR VkBool32 VKAPI_CALL Space4Pass::Collect(
    VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
    const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  auto* messages = static_cast<std::string*>(user);
  *messages += data->pMessage != nullptr ? data->pMessage : "(no text)";
  *messages += '\n';
  return VK_FALSE;
}

Space4Pass::~Space4Pass() {
  if (device_ != VK_NULL_HANDLE) {
    vkDeviceWaitIdle(device_);
    if (fence_ != VK_NULL_HANDLE) vkDestroyFence(device_, fence_, nullptr);
    if (command_pool_ != VK_NULL_HANDLE) {
      vkDestroyCommandPool(device_, command_pool_, nullptr);
    }
    if (pipeline_ != VK_NULL_HANDLE) {
      vkDestroyPipeline(device_, pipeline_, nullptr);
    }
    if (layout_ != VK_NULL_HANDLE) {
      vkDestroyPipelineLayout(device_, layout_, nullptr);
    }
    if (pool_ != VK_NULL_HANDLE) {
      vkDestroyDescriptorPool(device_, pool_, nullptr);
    }
    for (VkDescriptorSetLayout layout : set_layouts_) {
      vkDestroyDescriptorSetLayout(device_, layout, nullptr);
    }
    for (VkShaderModule module : modules_) {
      vkDestroyShaderModule(device_, module, nullptr);
    }
    for (VkImageView view : views_) vkDestroyImageView(device_, view, nullptr);
    for (VkImage image : images_) vkDestroyImage(device_, image, nullptr);
    for (VkBuffer buffer : buffers_) vkDestroyBuffer(device_, buffer, nullptr);
    for (VkDeviceMemory memory : memories_) {
      vkFreeMemory(device_, memory, nullptr);
    }
    vkDestroyDevice(device_, nullptr);
  }
  if (messenger_ != VK_NULL_HANDLE) {
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy != nullptr) destroy(instance_, messenger_, nullptr);
  }
  if (instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
}

bool Space4Pass::Start(std::string* error) {
  VkDebugUtilsMessengerCreateInfoEXT messenger{};
  messenger.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
  messenger.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                              VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  messenger.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                          VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                          VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messenger.pfnUserCallback = Collect;
  messenger.pUserData = &messages_;
  const char* layers[] = {"VK_LAYER_KHRONOS_validation"};
  const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME};
  VkApplicationInfo app{};
  app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  app.pApplicationName = "scene_space4_texture_gpu_test";
  app.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo instance_info{};
  instance_info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  instance_info.pNext = &messenger;
  instance_info.pApplicationInfo = &app;
  instance_info.enabledLayerCount = 1;
  instance_info.ppEnabledLayerNames = layers;
  instance_info.enabledExtensionCount = 1;
  instance_info.ppEnabledExtensionNames = extensions;
  if (!Succeeded(vkCreateInstance(&instance_info, nullptr, &instance_),
                 "vkCreateInstance", error)) {
    return false;
  }
  auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(instance_, "vkCreateDebugUtilsMessengerEXT"));
  if (create == nullptr ||
      !Succeeded(create(instance_, &messenger, nullptr, &messenger_),
                 "vkCreateDebugUtilsMessengerEXT", error)) {
    if (create == nullptr) *error = "no vkCreateDebugUtilsMessengerEXT";
    return false;
  }

  std::uint32_t count = 0;
  vkEnumeratePhysicalDevices(instance_, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(instance_, &count, devices.data());
  for (VkPhysicalDevice candidate : devices) {
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(candidate, &properties);
    if (std::string(properties.deviceName).find("llvmpipe") !=
            std::string::npos &&
        properties.apiVersion >= VK_API_VERSION_1_3) {
      physical_device_ = candidate;
    }
  }
  if (physical_device_ == VK_NULL_HANDLE) {
    *error = "no Vulkan 1.3 llvmpipe device";
    return false;
  }
  vkGetPhysicalDeviceMemoryProperties(physical_device_, &memory_types_);
  std::uint32_t family_count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(physical_device_, &family_count,
                                           nullptr);
  std::vector<VkQueueFamilyProperties> families(family_count);
  vkGetPhysicalDeviceQueueFamilyProperties(physical_device_, &family_count,
                                           families.data());
  while (queue_family_ < family_count &&
         (families[queue_family_].queueFlags & VK_QUEUE_GRAPHICS_BIT) == 0) {
    ++queue_family_;
  }
  if (queue_family_ == family_count) {
    *error = "lavapipe has no graphics queue";
    return false;
  }
  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue_info{};
  queue_info.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
  queue_info.queueFamilyIndex = queue_family_;
  queue_info.queueCount = 1;
  queue_info.pQueuePriorities = &priority;
  VkPhysicalDeviceVulkan13Features features13{};
  features13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
  features13.dynamicRendering = VK_TRUE;
  VkDeviceCreateInfo device_info{};
  device_info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  device_info.pNext = &features13;
  device_info.queueCreateInfoCount = 1;
  device_info.pQueueCreateInfos = &queue_info;
  if (!Succeeded(
          vkCreateDevice(physical_device_, &device_info, nullptr, &device_),
          "vkCreateDevice", error)) {
    return false;
  }
  vkGetDeviceQueue(device_, queue_family_, 0, &queue_);
  return true;
}

// Host-visible, coherent memory, bound by the caller.
bool Space4Pass::MakeMemory(VkMemoryRequirements requirements,
                            VkDeviceMemory* memory, std::string* error) {
  const VkMemoryPropertyFlags flags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                      VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
  for (std::uint32_t i = 0; i < memory_types_.memoryTypeCount; ++i) {
    if ((requirements.memoryTypeBits & (1u << i)) != 0 &&
        (memory_types_.memoryTypes[i].propertyFlags & flags) == flags) {
      const VkMemoryAllocateInfo info =
          vkinit::AllocateInfo(requirements.size, i);
      if (!Succeeded(vkAllocateMemory(device_, &info, nullptr, memory),
                     "vkAllocateMemory", error)) {
        return false;
      }
      memories_.push_back(*memory);
      return true;
    }
  }
  *error = "no host-visible coherent memory type";
  return false;
}

// A buffer holding `data` (size bytes) when given, else zeros.
bool Space4Pass::MakeBuffer(VkDeviceSize size, VkBufferUsageFlags usage,
                            const void* data, VkBuffer* buffer,
                            VkDeviceMemory* memory, std::string* error) {
  const VkBufferCreateInfo info = vkinit::BufferInfo(size, usage);
  if (!Succeeded(vkCreateBuffer(device_, &info, nullptr, buffer),
                 "vkCreateBuffer", error)) {
    return false;
  }
  buffers_.push_back(*buffer);
  VkMemoryRequirements requirements{};
  vkGetBufferMemoryRequirements(device_, *buffer, &requirements);
  void* mapped = nullptr;
  if (!MakeMemory(requirements, memory, error) ||
      !Succeeded(vkBindBufferMemory(device_, *buffer, *memory, 0),
                 "vkBindBufferMemory", error) ||
      !Succeeded(vkMapMemory(device_, *memory, 0, VK_WHOLE_SIZE, 0, &mapped),
                 "vkMapMemory", error)) {
    return false;
  }
  std::memset(mapped, 0, static_cast<std::size_t>(requirements.size));
  if (data != nullptr) {
    std::memcpy(mapped, data, static_cast<std::size_t>(size));
  }
  vkUnmapMemory(device_, *memory);
  return true;
}

bool Space4Pass::MakeImage(std::uint32_t width, std::uint32_t height,
                           VkImageUsageFlags usage, VkImage* image,
                           VkImageView* view, std::string* error) {
  const VkImageCreateInfo info =
      vkinit::ImageInfo(kTargetFormat, width, height, usage);
  if (!Succeeded(vkCreateImage(device_, &info, nullptr, image), "vkCreateImage",
                 error)) {
    return false;
  }
  images_.push_back(*image);
  VkMemoryRequirements requirements{};
  vkGetImageMemoryRequirements(device_, *image, &requirements);
  VkDeviceMemory memory = VK_NULL_HANDLE;
  if (!MakeMemory(requirements, &memory, error) ||
      !Succeeded(vkBindImageMemory(device_, *image, memory, 0),
                 "vkBindImageMemory", error)) {
    return false;
  }
  const VkImageViewCreateInfo view_info =
      vkinit::ImageViewInfo(*image, kTargetFormat, VK_IMAGE_ASPECT_COLOR_BIT);
  if (!Succeeded(vkCreateImageView(device_, &view_info, nullptr, view),
                 "vkCreateImageView", error)) {
    return false;
  }
  views_.push_back(*view);
  return true;
}

// Set 0: the emitter's buffer at 0 and t0 at the shift; sets 1 to 3 empty;
// set 4: SrSceneResolution at 6 and t6 at 6 + the shift. The lookup
// texture stands for t0 as well, whose size the helper does not read.
bool Space4Pass::MakeDescriptors(VkBuffer emitter, VkBuffer scene,
                                 VkImageView lookup, std::string* error) {
  const VkDescriptorSetLayoutBinding set0[2] = {
      vkinit::FragmentBinding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER),
      vkinit::FragmentBinding(kTextureShift, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE)};
  const VkDescriptorSetLayoutBinding set4[2] = {
      vkinit::FragmentBinding(kSceneResolutionRegister,
                              VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER),
      vkinit::FragmentBinding(kLookupBinding,
                              VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE)};
  for (std::uint32_t set = 0; set <= kSceneResolutionRegisterSpace; ++set) {
    VkDescriptorSetLayoutCreateInfo info = vkinit::SetLayoutInfo(0, nullptr);
    if (set == 0) info = vkinit::SetLayoutInfo(2, set0);
    if (set == kSceneResolutionRegisterSpace) {
      info = vkinit::SetLayoutInfo(2, set4);
    }
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (!Succeeded(
            vkCreateDescriptorSetLayout(device_, &info, nullptr, &layout),
            "vkCreateDescriptorSetLayout", error)) {
      return false;
    }
    set_layouts_.push_back(layout);
  }
  const VkDescriptorPoolSize pool_sizes[2] = {
      {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2},
      {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 2}};
  VkDescriptorPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  pool_info.maxSets = static_cast<std::uint32_t>(set_layouts_.size());
  pool_info.poolSizeCount = 2;
  pool_info.pPoolSizes = pool_sizes;
  if (!Succeeded(vkCreateDescriptorPool(device_, &pool_info, nullptr, &pool_),
                 "vkCreateDescriptorPool", error)) {
    return false;
  }
  sets_.resize(set_layouts_.size());
  VkDescriptorSetAllocateInfo set_info{};
  set_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  set_info.descriptorPool = pool_;
  set_info.descriptorSetCount = static_cast<std::uint32_t>(sets_.size());
  set_info.pSetLayouts = set_layouts_.data();
  if (!Succeeded(vkAllocateDescriptorSets(device_, &set_info, sets_.data()),
                 "vkAllocateDescriptorSets", error)) {
    return false;
  }
  const VkDescriptorBufferInfo emitter_info = {emitter, 0, VK_WHOLE_SIZE};
  const VkDescriptorBufferInfo scene_info = {scene, 0, VK_WHOLE_SIZE};
  const VkDescriptorImageInfo lookup_info = {
      VK_NULL_HANDLE, lookup, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  VkDescriptorSet& set4_handle = sets_[kSceneResolutionRegisterSpace];
  const VkWriteDescriptorSet writes[4] = {
      vkinit::BufferWrite(sets_[0], 0, &emitter_info),
      vkinit::SampledImageWrite(sets_[0], kTextureShift, &lookup_info),
      vkinit::BufferWrite(set4_handle, kSceneResolutionRegister, &scene_info),
      vkinit::SampledImageWrite(set4_handle, kLookupBinding, &lookup_info)};
  vkUpdateDescriptorSets(device_, 4, writes, 0, nullptr);
  return true;
}

bool Space4Pass::MakePipeline(const SpirvCode& vertex_shader,
                              const SpirvCode& pixel_shader,
                              std::string* error) {
  VkShaderModule modules[2] = {VK_NULL_HANDLE, VK_NULL_HANDLE};
  const SpirvCode* codes[2] = {&vertex_shader, &pixel_shader};
  for (int i = 0; i < 2; ++i) {
    VkShaderModuleCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    info.codeSize = codes[i]->size() * sizeof(std::uint32_t);
    info.pCode = codes[i]->data();
    if (!Succeeded(vkCreateShaderModule(device_, &info, nullptr, &modules[i]),
                   "vkCreateShaderModule", error)) {
      return false;
    }
    modules_.push_back(modules[i]);
  }
  // quad.vert's push constant block: the draw index.
  const VkPushConstantRange push_range = {VK_SHADER_STAGE_VERTEX_BIT, 0,
                                          sizeof(std::uint32_t)};
  VkPipelineLayoutCreateInfo layout_info{};
  layout_info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  layout_info.setLayoutCount = static_cast<std::uint32_t>(set_layouts_.size());
  layout_info.pSetLayouts = set_layouts_.data();
  layout_info.pushConstantRangeCount = 1;
  layout_info.pPushConstantRanges = &push_range;
  if (!Succeeded(
          vkCreatePipelineLayout(device_, &layout_info, nullptr, &layout_),
          "vkCreatePipelineLayout", error)) {
    return false;
  }
  const VkPipelineShaderStageCreateInfo stages[2] = {
      vkinit::ShaderStage(VK_SHADER_STAGE_VERTEX_BIT, modules[0]),
      vkinit::ShaderStage(VK_SHADER_STAGE_FRAGMENT_BIT, modules[1])};
  VkPipelineVertexInputStateCreateInfo vertex_input{};
  vertex_input.sType =
      VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
  const VkPipelineInputAssemblyStateCreateInfo assembly =
      vkinit::StripAssembly();
  const VkPipelineViewportStateCreateInfo viewport =
      vkinit::DynamicViewportState();
  const VkPipelineRasterizationStateCreateInfo raster =
      vkinit::FillRasterization();
  const VkPipelineMultisampleStateCreateInfo multisample =
      vkinit::SingleSample();
  VkPipelineColorBlendAttachmentState blends[kTargetCount] = {
      vkinit::AdditiveBlend(), vkinit::AdditiveBlend()};
  for (VkPipelineColorBlendAttachmentState& blend : blends) {
    blend.blendEnable = VK_FALSE;
  }
  const VkPipelineColorBlendStateCreateInfo blend =
      vkinit::BlendState(kTargetCount, blends);
  const VkPipelineDepthStencilStateCreateInfo depth =
      vkinit::DepthState(false, VK_COMPARE_OP_ALWAYS);
  const VkDynamicState dynamic_states[2] = {VK_DYNAMIC_STATE_VIEWPORT,
                                            VK_DYNAMIC_STATE_SCISSOR};
  const VkPipelineDynamicStateCreateInfo dynamic =
      vkinit::DynamicStates(2, dynamic_states);
  const VkFormat formats[kTargetCount] = {kTargetFormat, kTargetFormat};
  VkPipelineRenderingCreateInfo rendering{};
  rendering.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
  rendering.colorAttachmentCount = kTargetCount;
  rendering.pColorAttachmentFormats = formats;
  VkGraphicsPipelineCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
  info.pNext = &rendering;
  info.stageCount = 2;
  info.pStages = stages;
  info.pVertexInputState = &vertex_input;
  info.pInputAssemblyState = &assembly;
  info.pViewportState = &viewport;
  info.pRasterizationState = &raster;
  info.pMultisampleState = &multisample;
  info.pDepthStencilState = &depth;
  info.pColorBlendState = &blend;
  info.pDynamicState = &dynamic;
  info.layout = layout_;
  return Succeeded(vkCreateGraphicsPipelines(device_, VK_NULL_HANDLE, 1, &info,
                                             nullptr, &pipeline_),
                   "vkCreateGraphicsPipelines", error);
}

void Transition(VkCommandBuffer commands, VkImage image, VkImageLayout from,
                VkImageLayout to, VkAccessFlags src_access,
                VkAccessFlags dst_access, VkPipelineStageFlags src_stage,
                VkPipelineStageFlags dst_stage) {
  const VkImageMemoryBarrier barrier = vkinit::ImageBarrier(
      image, VK_IMAGE_ASPECT_COLOR_BIT, from, to, src_access, dst_access);
  vkCmdPipelineBarrier(commands, src_stage, dst_stage, 0, 0, nullptr, 0,
                       nullptr, 1, &barrier);
}

// Uploads the lookup texels, draws the quad into both targets and copies
// them into the readback buffers.
bool Space4Pass::Record(VkImage lookup, VkBuffer lookup_texels,
                        const VkImage (&targets)[kTargetCount],
                        const VkBuffer (&readback)[kTargetCount],
                        std::uint32_t width, std::uint32_t height,
                        VkCommandBuffer* commands, std::string* error) {
  VkCommandPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  pool_info.queueFamilyIndex = queue_family_;
  VkCommandBufferAllocateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  info.commandBufferCount = 1;
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  if (!Succeeded(
          vkCreateCommandPool(device_, &pool_info, nullptr, &command_pool_),
          "vkCreateCommandPool", error)) {
    return false;
  }
  info.commandPool = command_pool_;
  if (!Succeeded(vkAllocateCommandBuffers(device_, &info, commands),
                 "vkAllocateCommandBuffers", error) ||
      !Succeeded(vkBeginCommandBuffer(*commands, &begin),
                 "vkBeginCommandBuffer", error)) {
    return false;
  }
  VkCommandBuffer c = *commands;
  Transition(c, lookup, VK_IMAGE_LAYOUT_UNDEFINED,
             VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
             VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
             VK_PIPELINE_STAGE_TRANSFER_BIT);
  const VkBufferImageCopy upload = vkinit::WholeImageCopy(
      VK_IMAGE_ASPECT_COLOR_BIT, kLookupSize, kLookupSize);
  vkCmdCopyBufferToImage(c, lookup_texels, lookup,
                         VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &upload);
  Transition(c, lookup, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
             VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
             VK_PIPELINE_STAGE_TRANSFER_BIT,
             VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);

  VkRenderingAttachmentInfo attachments[kTargetCount];
  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    Transition(c, targets[i], VK_IMAGE_LAYOUT_UNDEFINED,
               VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
               VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
               VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    attachments[i] = vkinit::ClearedAttachment(
        target_views_[i], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
        VkClearValue{});
  }
  VkRenderingInfo rendering{};
  rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
  rendering.renderArea = {{0, 0}, {width, height}};
  rendering.layerCount = 1;
  rendering.colorAttachmentCount = kTargetCount;
  rendering.pColorAttachments = attachments;
  vkCmdBeginRendering(c, &rendering);
  vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline_);
  vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 0,
                          static_cast<std::uint32_t>(sets_.size()),
                          sets_.data(), 0, nullptr);
  const VkViewport viewport = {
      0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
  const VkRect2D scissor = {{0, 0}, {width, height}};
  const std::uint32_t draw_index = 0;
  vkCmdSetViewport(c, 0, 1, &viewport);
  vkCmdSetScissor(c, 0, 1, &scissor);
  vkCmdPushConstants(c, layout_, VK_SHADER_STAGE_VERTEX_BIT, 0,
                     sizeof(draw_index), &draw_index);
  vkCmdDraw(c, 4, 1, 0, 0);
  vkCmdEndRendering(c);

  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    Transition(c, targets[i], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
               VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
               VK_ACCESS_TRANSFER_READ_BIT,
               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
               VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkBufferImageCopy region =
        vkinit::WholeImageCopy(VK_IMAGE_ASPECT_COLOR_BIT, width, height);
    vkCmdCopyImageToBuffer(c, targets[i], VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           readback[i], 1, &region);
  }
  const VkMemoryBarrier to_host = vkinit::MemoryBarrier(
      VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_HOST_READ_BIT);
  vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &to_host, 0, nullptr,
                       0, nullptr);
  return Succeeded(vkEndCommandBuffer(c), "vkEndCommandBuffer", error);
}

bool Space4Pass::Draw(const SpirvCode& vertex_shader,
                      const SpirvCode& pixel_shader,
                      const Space4PassConstants& emitter,
                      const SceneResolutionConstants& scene,
                      std::uint32_t width, std::uint32_t height,
                      std::vector<float> (&pixels)[kTargetCount],
                      std::string* error) {
  std::vector<float> texels(kLookupSize * kLookupSize * 4);
  for (std::uint32_t y = 0; y < kLookupSize; ++y) {
    for (std::uint32_t x = 0; x < kLookupSize; ++x) {
      LookupTexel(x, y, &texels[(y * kLookupSize + x) * 4]);
    }
  }
  VkBuffer emitter_buffer = VK_NULL_HANDLE;
  VkBuffer scene_buffer = VK_NULL_HANDLE;
  VkBuffer lookup_texels = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImage lookup = VK_NULL_HANDLE;
  VkImageView lookup_view = VK_NULL_HANDLE;
  if (!MakeBuffer(sizeof(emitter), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, &emitter,
                  &emitter_buffer, &memory, error) ||
      !MakeBuffer(sizeof(scene), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, &scene,
                  &scene_buffer, &memory, error) ||
      !MakeBuffer(texels.size() * sizeof(float),
                  VK_BUFFER_USAGE_TRANSFER_SRC_BIT, texels.data(),
                  &lookup_texels, &memory, error) ||
      !MakeImage(kLookupSize, kLookupSize,
                 VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                 &lookup, &lookup_view, error)) {
    return false;
  }
  VkImage targets[kTargetCount] = {};
  VkBuffer readback[kTargetCount] = {};
  VkDeviceMemory readback_memory[kTargetCount] = {};
  const VkDeviceSize target_bytes =
      VkDeviceSize{width} * height * 4 * sizeof(float);
  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    if (!MakeImage(width, height,
                   VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                       VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                   &targets[i], &target_views_[i], error)) {
      return false;
    }
  }
  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    if (!MakeBuffer(target_bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, nullptr,
                    &readback[i], &readback_memory[i], error)) {
      return false;
    }
  }
  VkCommandBuffer commands = VK_NULL_HANDLE;
  VkFenceCreateInfo fence_info{};
  fence_info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  if (!MakeDescriptors(emitter_buffer, scene_buffer, lookup_view, error) ||
      !MakePipeline(vertex_shader, pixel_shader, error) ||
      !Record(lookup, lookup_texels, targets, readback, width, height,
              &commands, error) ||
      !Succeeded(vkCreateFence(device_, &fence_info, nullptr, &fence_),
                 "vkCreateFence", error)) {
    return false;
  }
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &commands;
  if (!Succeeded(vkQueueSubmit(queue_, 1, &submit, fence_), "vkQueueSubmit",
                 error) ||
      !Succeeded(vkWaitForFences(device_, 1, &fence_, VK_TRUE, UINT64_MAX),
                 "vkWaitForFences", error)) {
    return false;
  }
  for (std::uint32_t i = 0; i < kTargetCount; ++i) {
    void* mapped = nullptr;
    if (!Succeeded(vkMapMemory(device_, readback_memory[i], 0, target_bytes, 0,
                               &mapped),
                   "vkMapMemory", error)) {
      return false;
    }
    pixels[i].resize(static_cast<std::size_t>(target_bytes / sizeof(float)));
    std::memcpy(pixels[i].data(), mapped,
                static_cast<std::size_t>(target_bytes));
    vkUnmapMemory(device_, readback_memory[i]);
  }
  return true;
}

// The harness's fixture pins the loader to lavapipe and keeps the driver
// and the layer loaded; the pass runs on a device of its own.
class SceneSpace4TextureOnLavapipe : public ValidatedLavapipeTest {};

// Every host pixel reads the scale and grid 9 from SrSceneResolution and the
// lookup texel under it from t6: a buffer and a texture on one binding
// would give one of them the other's descriptor.
TEST_F(SceneSpace4TextureOnLavapipe, ReadsBufferAndTextureApart) {
  const SceneSurfaceMapping mapping = {1280, 720, 853, 480};
  const std::optional<SceneResolutionConstants> made =
      MakeSceneResolutionConstants(mapping);
  ASSERT_TRUE(made.has_value());
  const std::optional<SceneResolutionConstants> scene =
      SetSceneTextureGrid(*made, kGrid, kGridWidth, kGridHeight);
  const std::optional<std::uint32_t> index =
      MakeSceneTextureGridIndex(3, kGrid);
  ASSERT_TRUE(scene.has_value());
  ASSERT_TRUE(index.has_value());
  Space4PassConstants emitter{};
  emitter.pixel_pos_scale[0] = 7.0f;  // what an unpatched shader would use
  emitter.pixel_pos_scale[1] = 9.0f;
  emitter.grid_descriptor_index = *index;
  for (auto& scale : emitter.texture_scales) {
    scale[0] = 2.0f;
    scale[1] = 2.0f;
  }

  const SpirvCode pixel_shader = LoadShader("scene_space4_texture_pass");
  Space4Pass pass;
  std::string error;
  ASSERT_TRUE(pass.Start(&error)) << error;
  std::vector<float> pixels[kTargetCount];
  ASSERT_TRUE(pass.Draw(quad_shader_, pixel_shader, emitter, *scene,
                        mapping.host_width, mapping.host_height, pixels,
                        &error))
      << error << pass.messages();
  EXPECT_EQ(pass.messages(), "");

  std::uint64_t wrong_position = 0;
  std::uint64_t wrong_grid = 0;
  std::uint64_t wrong_texel = 0;
  std::string first_wrong;
  for (std::uint32_t y = 0; y < mapping.host_height; ++y) {
    for (std::uint32_t x = 0; x < mapping.host_width; ++x) {
      const std::size_t at = (std::size_t{y} * mapping.host_width + x) * 4;
      const float* got = &pixels[0][at];
      const float* got_texel = &pixels[1][at];
      float want_texel[4];
      LookupTexel(x % kLookupSize, y % kLookupSize, want_texel);
      const bool position_ok =
          FloatBits(got[0]) ==
              FloatBits(GuestPixelPosition(x, scene->pixel_scale[0])) &&
          FloatBits(got[1]) ==
              FloatBits(GuestPixelPosition(y, scene->pixel_scale[1]));
      const bool grid_ok = got[2] == static_cast<float>(kGridWidth) &&
                           got[3] == static_cast<float>(kGridHeight);
      const bool texel_ok =
          std::memcmp(got_texel, want_texel, sizeof(want_texel)) == 0;
      wrong_position += position_ok ? 0 : 1;
      wrong_grid += grid_ok ? 0 : 1;
      wrong_texel += texel_ok ? 0 : 1;
      if ((!position_ok || !grid_ok || !texel_ok) && first_wrong.empty()) {
        first_wrong = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                      "): scene (" + std::to_string(got[0]) + ", " +
                      std::to_string(got[1]) + ", " + std::to_string(got[2]) +
                      ", " + std::to_string(got[3]) + "), lookup (" +
                      std::to_string(got_texel[0]) + ", " +
                      std::to_string(got_texel[1]) + ", " +
                      std::to_string(got_texel[2]) + ", " +
                      std::to_string(got_texel[3]) + ")";
      }
    }
  }
  EXPECT_EQ(wrong_position, 0u) << first_wrong;
  EXPECT_EQ(wrong_grid, 0u) << first_wrong;
  EXPECT_EQ(wrong_texel, 0u) << first_wrong;
}

}  // namespace
}  // namespace scene_resolution::gpu
